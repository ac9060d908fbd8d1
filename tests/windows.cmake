# The Windows build's tests (cross-built, run under Wine through CMAKE_CROSSCOMPILING_EMULATOR, see
# scripts/test-windows.sh): every test of the portable core that needs no Linux-only peer. Left
# out until their peers run on Windows or across to the Linux side: the tests that start the
# simulator (node), tinyproxy, socat or nginx as child processes (live feeds and proxies, the
# relay's harness, media), the POSIX descriptor limit, and the host (it waits for the Windows
# desktop layer and a portable loopback server).
find_package(GTest REQUIRED)
find_package(Boost 1.74 REQUIRED)
include(GoogleTest)

# A test passes when Google Test printed its result at the end of its run, not on a bare exit code:
# a program that never ran (a missing DLL, a 32-bit program without wine32) prints nothing. Tests are listed when ctest
# runs (the build itself never starts Wine, and the script has made the Wine prefix by then).
function(pelaso_windows_tests target prefix)
  gtest_discover_tests(${target} TEST_PREFIX "${prefix}" DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT 120
      PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] 1 test\\."
      SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endfunction()

add_library(pelaso_test_http_peer STATIC support/http_peer.cpp support/closed_port.cpp)
target_include_directories(pelaso_test_http_peer PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(pelaso_test_http_peer PUBLIC Threads::Threads PRIVATE Boost::headers)

set(dir ${CMAKE_CURRENT_SOURCE_DIR})
add_executable(client_tests
  ${dir}/service/client_test_support.cpp
  ${dir}/service/api_path_test.cpp
  ${dir}/service/query_test.cpp
  ${dir}/service/envelope_test.cpp
  ${dir}/service/request_headers_test.cpp
  ${dir}/service/call_test.cpp
  ${dir}/service/refresh_test.cpp
  ${dir}/service/login_test.cpp
  ${dir}/service/path_guard_test.cpp
  ${dir}/service/redirect_test.cpp
  ${dir}/service/answer_body_test.cpp
  ${dir}/service/stall_test.cpp)
target_link_libraries(client_tests PRIVATE pelaso_service pelaso_test_http_peer GTest::gmock GTest::gtest_main)
pelaso_windows_tests(client_tests "")

add_executable(live_unit_tests
  ${dir}/live/support/event_log.cpp
  ${dir}/support/ports.cpp
  ${dir}/live/feed_socket_test.cpp
  ${dir}/live/feed_address_test.cpp
  ${dir}/live/json_message_test.cpp
  ${dir}/live/proxy_env_test.cpp
  ${dir}/live/desktop_alerts_test.cpp
  ${dir}/live/system_roots_test.cpp)
target_link_libraries(live_unit_tests PRIVATE
  pelaso_live pelaso_notifier_recording Boost::headers OpenSSL::SSL OpenSSL::Crypto crypt32
  GTest::gtest_main)
pelaso_windows_tests(live_unit_tests "live.")

add_executable(relay_unit_tests
  ${dir}/relay/relay_allowed_test.cpp
  ${dir}/relay/address_vetting_test.cpp
  ${dir}/relay/relay_online_test.cpp
  ${dir}/relay/keep_alive_test.cpp)
target_link_libraries(relay_unit_tests PRIVATE pelaso_relay GTest::gtest_main)
pelaso_windows_tests(relay_unit_tests "relay.")

add_executable(platform_helpers_tests ${dir}/platform/system_helpers_test.cpp)
target_link_libraries(platform_helpers_tests PRIVATE pelaso_platform_common GTest::gtest_main)
pelaso_windows_tests(platform_helpers_tests "platform.")
