// Reads and clicks a com.canonical.dbusmenu menu, as a tray host does.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/support/session_bus.h"

namespace pelaso::test {

struct MenuEntry {
  int id = 0;
  std::string label;
  std::string type;  // "standard" or "separator"
  bool enabled = true;
  bool visible = true;
};

class DbusMenu {
 public:
  DbusMenu(SessionBus& bus, std::string busName, std::string path);

  // The top-level entries in order (GetLayout).
  std::vector<MenuEntry> entries();
  // The entry with this label; nothing when there is none. Ids are not stable: find by label.
  std::optional<MenuEntry> find(const std::string& label);
  // Sends the "clicked" event for the entry; false when the menu refused it.
  bool click(int id);

 private:
  SessionBus& bus_;
  std::string busName_;
  std::string path_;
};

}  // namespace pelaso::test
