/*
 * Builds the tray's menu and drives the shown tray from other threads. trayMenu makes the
 * description, start() turns it into a tray and publishes it under the mutex, and update() and
 * unread() then change it under the same mutex. Before start() and after end() the pointer is null
 * and those calls leave the icon alone.
 */
#include "host/tray_menu.h"

#include <exception>
#include <utility>

#include "live/desktop_alerts.h"

namespace pelaso {

std::string relayStatusText(RelayView relay) {
  if (!relay.enabled) return "Relay: mati";
  return relay.online ? "Relay: aktif" : "Relay: menyambung\u2026";
}

platform::TraySpec trayMenu(TrayActions actions, std::string_view iconPng) {
  using Kind = platform::TrayMenuItem::Kind;
  platform::TraySpec spec;
  spec.title = "Pelaso Chat";
  spec.iconPng = iconPng;
  spec.menu = {
      {Kind::Action, "Buka Pelaso Chat", "", actions.focus},
      {Kind::Status, relayStatusText({}), "", nullptr},
      {Kind::Separator, "", "", nullptr},
      {Kind::Action, "Keluar", "Tutup aplikasi dan hentikan relay", actions.quit},
  };
  // Index of the open entry above; kRelayItem counts in the same list, so reordering the menu
  // means changing both.
  spec.activateItem = 0;
  return spec;
}

TrayController::~TrayController() { end(); }

std::optional<std::string> TrayController::start(const platform::TrayFactory& make,
                                                 platform::TraySpec spec,
                                                 const std::function<RelayView()>& relayNow) {
  // Made outside the lock, so update() and unread() on other threads don't wait for the desktop.
  std::unique_ptr<platform::Tray> tray;
  try {
    tray = make(std::move(spec));
  } catch (const std::exception& e) {
    return std::string(e.what());
  }
  if (!tray) return std::string("no tray on this desktop");
  {
    std::lock_guard lock(mu_);
    tray_ = std::move(tray);
  }
  // Read after the tray is published: a change from now on reaches it through update().
  update(relayNow ? relayNow() : RelayView{});
  {
    // Catches up on a count that came before the tray existed, when unread() could only store it.
    std::lock_guard lock(mu_);
    if (tray_ && unread_ > 0) tray_->setTitle(live::unreadTitle(unread_));
  }
  return std::nullopt;
}

void TrayController::unread(long long count) {
  std::lock_guard lock(mu_);
  unread_ = count;
  if (tray_) tray_->setTitle(live::unreadTitle(count));
}

void TrayController::update(RelayView relay) {
  std::lock_guard lock(mu_);
  if (tray_) tray_->setLabel(kRelayItem, relayStatusText(relay));
}

void TrayController::end() {
  // Moving the pointer out empties tray_ under the lock, so a second end(), such as the
  // destructor's, finds nothing.
  std::unique_ptr<platform::Tray> tray;
  {
    std::lock_guard lock(mu_);
    tray = std::move(tray_);
  }
  // Destroyed here, outside the lock: removing the icon may take a moment.
}

}  // namespace pelaso
