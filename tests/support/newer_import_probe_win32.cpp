// Imports one call that Windows XP lacks (GetTickCount64, Windows Vista),
// so that the test of the oldest-Windows check sees it refused.
#include <windows.h>

int main() { return GetTickCount64() == 0 ? 1 : 0; }
