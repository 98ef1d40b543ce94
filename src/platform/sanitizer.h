#pragma once
// Whether this build runs under the address sanitizer: CARD_ADDRESS_SANITIZER is then
// defined. Such a build reserves terabytes of address space up front and checks every
// block malloc gives.
#if defined(__SANITIZE_ADDRESS__)
#define CARD_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CARD_ADDRESS_SANITIZER 1
#endif
#endif
