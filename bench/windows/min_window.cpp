// The start-up floor: the least a Win32 program does to show a window, with
// a static child like the player's, then it waits to be closed.
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.lpszClassName = "FloorWindow";
  RegisterClassA(&windowClass);
  HWND window = CreateWindowExA(0, "FloorWindow", "floor", WS_OVERLAPPED | WS_SYSMENU | WS_VISIBLE, 0, 0, 670, 640,
                                nullptr, nullptr, instance, nullptr);
  CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE, 5, 5, 640, 480, window, nullptr, instance, nullptr);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
  return 0;
}
