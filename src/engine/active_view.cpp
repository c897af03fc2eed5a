// The module's binding to the simulator's internal memory. Every pointer that
// comes from the host is probed before it is followed: in the DLL a stale
// pointer would otherwise take the user's flight down with it.
#include "engine/host_access.h"

#include <cstddef>

#include "engine/view_engine.h"
#include "host/host_layout.h"
#include "host/host_memory.h"
#include "host/host_records.h"
#include "host/platform_host.h"

// No host layout has anywhere near this many view windows.
static const int32_t kMaxViewWindows = 256;

HostAddress FindActiveView(const ViewEngine* engine) {
  HostAddress manager = engine->host.viewManager;
  if (manager == 0) return 0;
  if (!HostIsReadable(engine->host.viewLayoutModeAddress, 4)) return 0;
  uint32_t listField;
  switch (HostReadI32(engine->host.viewLayoutModeAddress)) {
    case 3: listField = kViewListMode3; break;
    case 4: listField = kViewListMode4; break;
    case 5: listField = kViewListMode5; break;
    default: return 0;
  }
  if (!HostIsReadable(manager + listField, kViewListCount + 4)) return 0;
  HostAddress list = HostReadU32(manager + listField);
  int32_t count = HostReadI32(manager + listField + kViewListCount);
  if (count < 1 || list == 0) return 0;
  if (count > kMaxViewWindows) count = kMaxViewWindows;

  for (int32_t i = 0; i < count; ++i) {
    HostAddress element = list + 4u * static_cast<uint32_t>(i);
    // The array ends where its memory does.
    if (!HostIsReadable(element, 4)) break;
    HostAddress window = HostReadU32(element);
    if (window == 0 || !HostIsReadable(window + kWindowRecordView, 4)) continue;
    HostAddress view = HostReadU32(window + kWindowRecordView);
    // Callers copy the whole record, so all of it must be readable.
    if (view == 0 || !HostIsReadable(view, sizeof(HostView))) continue;
    int32_t type = HostReadI32(view + offsetof(HostView, viewType));
    if (type == kViewTypePanel || type == kViewTypeCockpit || type == kViewTypeTower || type == kViewTypeSpot ||
        type == kWalkerViewType)
      return view;
  }
  return 0;
}
