#include "platform/gtk/web_footprint.h"

namespace pelaso::platform::gtk {
namespace {

// The web process's own monitor compares its footprint with these: past the conservative share
// it frees caches and collects garbage, past the strict share it does so harder. WebKit's default
// limit is the machine's memory (up to 3 GiB), so a long-running page only ever grows.
constexpr guint kMemoryLimitMb = 512;
constexpr double kConservativeShare = 0.33;  // about 170 MB
constexpr double kStrictShare = 0.5;         // 256 MB

}  // namespace

WebKitWebContext* makeLeanWebContext(WebKitWebsiteDataManager* manager) {
  WebKitMemoryPressureSettings* pressure = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(pressure, kMemoryLimitMb);
  webkit_memory_pressure_settings_set_conservative_threshold(pressure, kConservativeShare);
  webkit_memory_pressure_settings_set_strict_threshold(pressure, kStrictShare);
  auto* context =
      WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", manager,
                                      "memory-pressure-settings", pressure, nullptr));
  webkit_memory_pressure_settings_free(pressure);
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  return context;
}

void limitFootprint(WebKitSettings* settings) {
  webkit_settings_set_hardware_acceleration_policy(settings,
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  webkit_settings_set_enable_webgl(settings, FALSE);
  webkit_settings_set_enable_mediasource(settings, FALSE);
  webkit_settings_set_enable_media_stream(settings, FALSE);
  webkit_settings_set_enable_webrtc(settings, FALSE);
  webkit_settings_set_enable_page_cache(settings, FALSE);
}

}  // namespace pelaso::platform::gtk
