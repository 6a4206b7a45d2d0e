// The about message: the program's name, "conçu par", the author and the author's address.
// Kept on purpose: the box names the program "Tessaline", not Pelorane as the window and the
// package do; the about text is its authors' own and stays as they wrote it.
#pragma once

namespace base {

inline constexpr const char* kAboutText =
    "Tessaline\r\n"
    "conçu par\r\n"
    "L'équipe Pelorane\r\n"
    "https://example.org/pelorane\r\n";

}  // namespace base
