#pragma once
// The maker's contact data shown in the about box. Invented for this
// program: every address lies under the reserved example domains, and the
// postal address and fax number belong to nobody. The first web address and
// the first e-mail address are short, so that each fits the row the about
// box gives it.

namespace maker {

inline constexpr const char* kName = "Velkoran-Projekt";
inline constexpr const char* kAddressLines[] = {"z. Hd. Support", "Musterstraße 1", "12345 Beispielstadt",
                                                "Deutschland"};
inline constexpr const char* kFax = "+49 (0)30 12345-678 (Beispiel)";

inline constexpr const char* kWebAddress1 = "https://www.example.org";
inline constexpr const char* kWebAddress2 = "https://velkoran.example.com";
inline constexpr const char* kMailAddress1 = "info@example.org";
inline constexpr const char* kMailAddress2 = "velkoran@example.com";

// The update-information page lies under the first web address.
inline constexpr const char* kUpdatePath = "/update-info/velkoran/version1_1.htm";

}  // namespace maker
