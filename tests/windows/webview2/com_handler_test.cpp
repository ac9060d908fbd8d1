// The lambdas handed to WebView2 as handlers: called through Invoke, freed with their last
// reference, exceptions kept out of the view.
#include "platform/windows/webview2/com_handler.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "EventToken.h"
#include "WebView2.h"

namespace pelaso::platform::webview2 {
namespace {

TEST(Webview2Handler, InvokesTheLambdaAndFreesItWithTheLastReference) {
  auto held = std::make_shared<int>(0);
  {
    auto h = handler<ICoreWebView2NavigationStartingEventHandler>(
        IID_ICoreWebView2NavigationStartingEventHandler,
        [held](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs*) {
          ++*held;
          return S_OK;
        });
    EXPECT_EQ(h->Invoke(nullptr, nullptr), S_OK);
    EXPECT_EQ(*held, 1);
    // The view keeps its own reference for as long as it needs one.
    ComPtr<IUnknown> asUnknown;
    ASSERT_EQ(h->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(asUnknown.GetAddressOf())),
              S_OK);
    ComPtr<IUnknown> asHandler;
    ASSERT_EQ(h->QueryInterface(IID_ICoreWebView2NavigationStartingEventHandler,
                                reinterpret_cast<void**>(asHandler.GetAddressOf())),
              S_OK);
    ComPtr<IUnknown> other;
    EXPECT_EQ(h->QueryInterface(IID_ICoreWebView2WebMessageReceivedEventHandler,
                                reinterpret_cast<void**>(other.GetAddressOf())),
              E_NOINTERFACE);
    EXPECT_EQ(held.use_count(), 2);
  }
  EXPECT_EQ(held.use_count(), 1);  // every reference gone: the lambda with it
}

TEST(Webview2Handler, ThrowingLambdaFailsTheCallInstead) {
  auto h = handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
      IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
      [](HRESULT, ICoreWebView2Controller*) -> HRESULT { throw std::runtime_error("no"); });
  EXPECT_EQ(h->Invoke(S_OK, nullptr), E_FAIL);
}

}  // namespace
}  // namespace pelaso::platform::webview2
