// Test seams: conditions Wine cannot produce, forced from the environment by tests.
// Every seam is read once; when its variable is unset the shipped behaviour is unchanged.
//
//   PICTOVA_TEST_PRODUCT_TYPE  the Windows product type GetProductInfo reports (decimal);
//                              Wine reports 28, for which the touch panel is never started.
#pragma once

#include <windows.h>
#include <optional>

// The value of a seam variable as a number, or nothing when it is unset or not a number.
std::optional<long> TestSeamNumber(const wchar_t* name);
