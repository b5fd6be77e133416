#ifndef SANITIZERBUILD_H
#define SANITIZERBUILD_H

// Whether this test was built with the address sanitizer, whose redzones and
// quarantine of freed memory make memory figures meaningless.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool underAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool underAddressSanitizer = true;
#else
constexpr bool underAddressSanitizer = false;
#endif
#else
constexpr bool underAddressSanitizer = false;
#endif

#endif
