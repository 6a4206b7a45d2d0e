// The command line of the thumbnailer, as the desktop's thumbnail convention calls it:
// "pelorane-thumbnailer [-s SIZE] INPUT OUTPUT", and the two questions a person may ask it.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace pelorane::thumbnailer {

// File managers ask for 128 (normal) up to 1024 (xx-large) pixels.
inline constexpr int kDefaultSize = 256;
inline constexpr int kMaxSize = 2048;

struct Options {
  int size = kDefaultSize;
  QString input;
  QString output;
};

// The options of `arguments` (the program's name excluded); nullopt and `error` set, in
// French, on a misuse.
std::optional<Options> parseOptions(const QStringList& arguments, QString* error);

// What the program prints when the first of `arguments` is exactly "--help" (the usage, in
// French) or "--version" (its name and version), as pelorane answers them; nullopt otherwise.
std::optional<QString> answerFor(const QStringList& arguments);

}  // namespace pelorane::thumbnailer
