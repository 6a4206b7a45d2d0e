// A shared library that is no plug-in and says when it is loaded: its constructor journals
// "loaded not-a-plugin", so a test can tell whether the host ran any of its code.
#include "journal.h"

namespace {

[[gnu::constructor]] void JournalLoading() {
  testcontrol::Journal(QStringLiteral("loaded not-a-plugin"));
}

}  // namespace
