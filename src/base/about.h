// The about message: the program's name, "conçu par", the author and the author's address.
#pragma once

namespace base {

inline constexpr const char* kAboutText =
    "Tessaline\r\n"
    "conçu par\r\n"
    "L'équipe Pelorane\r\n"
    "https://example.org/pelorane\r\n";

}  // namespace base
