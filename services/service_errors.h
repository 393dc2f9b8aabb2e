// The error values the service clients record and report. Pure: the protocols use them
// without Windows headers.
#pragma once

enum ServiceError : int {
    NoConnectionError = static_cast<int>(0x88000010),     // no connection or no reply
    ServiceBusyError = static_cast<int>(0x88000020),      // Flickr error 105, Facebook error 2
    ServicePermissionError = static_cast<int>(0x88000040),  // Facebook error 4
    LoginFormMissingError = static_cast<int>(0x88000080),  // the sign-in page lacks its log-in form
    ServiceKeyError = static_cast<int>(0x88000100),       // Flickr error 100, Facebook error 101, or no key
    WrongCredentialsError = static_cast<int>(0x88000200),
    ServiceUnknownError = static_cast<int>(0x88000400),   // Facebook error 1
    ServiceSessionError = static_cast<int>(0x88000800),   // Facebook error 321
    NavigationError = static_cast<int>(0x88001000),       // the browser did not reach the sign-in page
    OtherServiceError = static_cast<int>(0x88ffffff),
    ConnectionResetError = 12031,
};
