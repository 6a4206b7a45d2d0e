// What a screen reader hears of the menu items that carry a mark.
#pragma once

namespace platform {

// From now on a checkable menu item is a radio button when it belongs to an exclusive group,
// told with its place among the group's items ("2 sur 4"), and a check box otherwise. Qt
// announces every item as a plain menu item. Idempotent.
void InstallMenuItemAccessibility();

}  // namespace platform
