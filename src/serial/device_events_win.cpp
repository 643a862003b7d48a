// SPDX-License-Identifier: MIT
// Windows tells every window it asks of devices that come and go
// (WM_DEVICECHANGE after RegisterDeviceNotification): a message-only window
// of its own asks, and Qt's event loop, which dispatches the thread's
// messages, delivers them.
#include <windows.h>
// After windows.h, whose types it uses.
#include <dbt.h>

#include "serial/device_events.h"

namespace ledcfg {

struct DeviceEvents::System {
  HWND window = nullptr;
  HDEVNOTIFY notification = nullptr;
};

namespace {

constexpr wchar_t kClass[] = L"ledcfg device events";

LRESULT CALLBACK Receive(HWND window, UINT message, WPARAM what, LPARAM data) {
  if (message == WM_DEVICECHANGE &&
      (what == DBT_DEVICEARRIVAL || what == DBT_DEVICEREMOVECOMPLETE)) {
    auto* events = reinterpret_cast<DeviceEvents*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (events) emit events->Changed();
    return TRUE;
  }
  return DefWindowProcW(window, message, what, data);
}

}  // namespace

DeviceEvents::DeviceEvents(QObject* parent) : QObject(parent), system_(new System) {}

DeviceEvents::~DeviceEvents() { Stop(); }

void DeviceEvents::Watch(const QString&) {
  Stop();
  static const bool registered = [] {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = Receive;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = kClass;
    return RegisterClassW(&window_class) != 0;
  }();
  if (!registered) return;
  system_->window = CreateWindowExW(0, kClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    GetModuleHandleW(nullptr), nullptr);
  if (!system_->window) return;
  SetWindowLongPtrW(system_->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  DEV_BROADCAST_DEVICEINTERFACE_W filter{};
  filter.dbcc_size = sizeof filter;
  filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  system_->notification = RegisterDeviceNotificationW(
      system_->window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE | DEVICE_NOTIFY_ALL_INTERFACE_CLASSES);
}

void DeviceEvents::Stop() {
  if (system_->notification) UnregisterDeviceNotification(system_->notification);
  if (system_->window) DestroyWindow(system_->window);
  system_->notification = nullptr;
  system_->window = nullptr;
}

bool DeviceEvents::telling() const { return system_->notification != nullptr; }

}  // namespace ledcfg
