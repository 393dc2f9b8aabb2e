// A test seam for the program's end while service work runs (foundation/test_seams.h):
// PICTOVA_TEST_SERVICE_UPLOAD_PORT names a port on 127.0.0.1 to which, at start, a service
// worker posts a body of 8 MiB, the way a photo upload does. A peer that never reads it keeps
// the upload in flight until the program ends. Unset, nothing happens.
#pragma once

void StartSeamServiceUpload();
