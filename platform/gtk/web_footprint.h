// What the web view holds in memory: the web context and view settings that keep the page's
// processes small without changing anything the page does.
#pragma once

#include <webkit2/webkit2.h>

namespace pelaso::platform::gtk {

// A web context over `manager` whose web process releases its caches and collects garbage once
// its footprint passes a modest limit, instead of near the machine's memory size.
WebKitWebContext* makeLeanWebContext(WebKitWebsiteDataManager* manager);

// Turns off what the page never uses and what costs memory for nothing: accelerated compositing
// (software GL under a virtual display, driver buffers elsewhere), WebGL, media source
// extensions, capture devices and the back-forward page cache.
void limitFootprint(WebKitSettings* settings);

}  // namespace pelaso::platform::gtk
