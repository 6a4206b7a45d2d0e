// The drop handle through which the form reads the files dropped on its window, built from
// the toolkit's drop of local files.
#pragma once

#include <QList>
#include <QUrl>
#include <cstdint>
#include <string>
#include <vector>

#include "win_types.h"

namespace platform {

struct DropFiles;
using HDROP = DropFiles*;

inline constexpr UINT WM_DROPFILES = 0x0233;

// A window message as the form's message handlers receive it.
struct TMessage {
  UINT Msg = 0;
  std::uintptr_t WParam = 0;
  std::intptr_t LParam = 0;
  std::intptr_t Result = 0;
};

// The local file names among `urls`; empty when a drag carries no local file.
std::vector<std::string> LocalFileNames(const QList<QUrl>& urls);

// A new handle holding `names`, released by DragFinish.
HDROP CreateDropHandle(std::vector<std::string> names);

// Index 0xFFFFFFFF: the number of files. Otherwise copies at most size - 1 characters of the
// name of file `index` and a terminating zero into `buffer`, and returns the characters
// copied; with a null buffer returns the name's length. 0 for an index out of range.
UINT DragQueryFileA(HDROP drop, UINT index, char* buffer, UINT size);

void DragFinish(HDROP drop);

}  // namespace platform
