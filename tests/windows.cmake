# The Windows build's tests (cross-built, run under Wine through CMAKE_CROSSCOMPILING_EMULATOR, see
# scripts/test-windows.sh): every test of the portable core that needs no Linux-only peer. Left
# out until their peers run on Windows or across to the Linux side: the tests that start the
# simulator (node), tinyproxy, socat or nginx as child processes (live feeds and proxies, the
# relay's harness, media, the host's session and relay tests), the POSIX descriptor limit, and the
# tests that need the media endpoint (a portable loopback server is on its way).
find_package(GTest REQUIRED)
find_package(Boost 1.74 REQUIRED)
include(GoogleTest)

# A test passes when Google Test printed its result at the end of its run, not on a bare exit code:
# a program that never ran (a missing DLL, a 32-bit program without wine32) prints nothing. Tests are listed when ctest
# runs (the build itself never starts Wine, and the script has made the Wine prefix by then).
# Further arguments are more test properties (a RESOURCE_LOCK for tests sharing one thing).
function(pelaso_windows_tests target prefix)
  gtest_discover_tests(${target} TEST_PREFIX "${prefix}" DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT 120
      PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] 1 test\\."
      SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]" ${ARGN})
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

add_executable(platform_helpers_tests
  ${dir}/platform/system_helpers_test.cpp ${dir}/platform/proxy_setting_test.cpp)
target_link_libraries(platform_helpers_tests PRIVATE pelaso_platform_common GTest::gtest_main)
pelaso_windows_tests(platform_helpers_tests "platform.")

# The Windows desktop layer against the real system calls under Wine; child_app stands in for the
# app where a test needs a second process.
add_executable(child_app ${dir}/windows/child_app.cpp)
target_link_libraries(child_app PRIVATE pelaso_platform_windows shell32)

add_library(pelaso_test_child_process STATIC ${dir}/windows/child_process.cpp)
target_link_libraries(pelaso_test_child_process PUBLIC pelaso_platform_windows)

add_executable(windows_desktop_tests
  ${dir}/windows/credential_store_test.cpp
  ${dir}/windows/owner_only_file_test.cpp
  ${dir}/windows/single_instance_test.cpp
  ${dir}/windows/process_launcher_test.cpp)
target_link_libraries(windows_desktop_tests PRIVATE
  pelaso_platform_windows pelaso_test_child_process advapi32 shell32 GTest::gtest_main)
add_dependencies(windows_desktop_tests child_app)
pelaso_windows_tests(windows_desktop_tests "windows.")

# One Run key value for all of them: one at a time.
add_executable(windows_run_key_tests ${dir}/windows/run_key_autostart_test.cpp)
target_link_libraries(windows_run_key_tests PRIVATE
  pelaso_platform_windows advapi32 shell32 GTest::gtest_main)
pelaso_windows_tests(windows_run_key_tests "windows." RESOURCE_LOCK pelaso_run_key)

# The tray and the file dialogs need a display (the script starts Xvfb for the run); the icon is the Linux package's
# 22-pixel PNG, compiled in as bytes.
set(tray_png ${CMAKE_SOURCE_DIR}/packaging/linux/icons/pelaso-chat-22.png)
file(READ ${tray_png} tray_png_hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" tray_png_bytes "${tray_png_hex}")
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/generated/tests/windows/tray_icon_png.h
  CONTENT "// Made by tests/windows.cmake from packaging/linux/icons/pelaso-chat-22.png.
#pragma once
#include <string_view>
namespace pelaso::test {
inline std::string_view trayIconPng() {
  static constexpr char bytes[] = \"${tray_png_bytes}\";
  return {bytes, sizeof bytes - 1};
}
}  // namespace pelaso::test
")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${tray_png})
add_executable(windows_tray_tests
  ${dir}/windows/notify_icon_tray_test.cpp
  ${dir}/windows/tray_thread_test.cpp
  ${dir}/windows/file_dialogs_test.cpp)
target_include_directories(windows_tray_tests PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
target_link_libraries(windows_tray_tests PRIVATE
  pelaso_platform_windows shell32 shlwapi ole32 uuid user32 gdi32 windowscodecs GTest::gtest_main)
pelaso_windows_tests(windows_tray_tests "windows.")

# The host's platform-free tests (no simulator, no POSIX peer) and its local files on Windows.
add_executable(windows_host_tests
  ${dir}/host/settings_test.cpp
  ${dir}/host/app_test.cpp
  ${dir}/host/bridge_test.cpp
  ${dir}/host/deferred_start_test.cpp
  ${dir}/host/worker_pool_test.cpp
  ${dir}/host/file_name_test.cpp
  ${dir}/host/method_names_test.cpp
  ${dir}/host/tray_test.cpp
  ${dir}/windows/host_files_test.cpp)
target_compile_definitions(windows_host_tests PRIVATE PELASO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
target_link_libraries(windows_host_tests PRIVATE
  pelaso_host pelaso_platform_headless pelaso_test_http_peer advapi32 GTest::gtest_main)
pelaso_strip_debug_at_link(windows_host_tests)
# The type test adds a class to the user's registry for its run.
pelaso_windows_tests(windows_host_tests "host." RESOURCE_LOCK pelaso_user_classes)

# The user's proxy setting in the registry, read through WinHTTP; the program reads it too.
add_executable(windows_proxy_tests ${dir}/windows/system_proxy_test.cpp)
target_link_libraries(windows_proxy_tests PRIVATE pelaso_platform_windows advapi32 GTest::gtest_main)
pelaso_windows_tests(windows_proxy_tests "windows." RESOURCE_LOCK pelaso_user_proxy)

# The real program: its output and one running copy per user (the program's own lock: one test at
# a time).
file(RELATIVE_PATH program_from_tests ${CMAKE_CURRENT_BINARY_DIR}
  ${CMAKE_BINARY_DIR}/host/pelaso-chat.exe)
add_executable(windows_program_tests ${dir}/windows/program_test.cpp)
target_compile_definitions(windows_program_tests PRIVATE
  PELASO_PROGRAM_FROM_TESTS="${program_from_tests}")
target_link_libraries(windows_program_tests PRIVATE pelaso_test_child_process GTest::gtest_main)
add_dependencies(windows_program_tests pelaso-chat)
pelaso_windows_tests(windows_program_tests "windows."
  RESOURCE_LOCK "pelaso_program_lock;pelaso_user_proxy")
