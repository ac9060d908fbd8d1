// WebView2.h asks for EventToken.h; mingw-w64 ships it as eventtoken.h.
#include <eventtoken.h>
