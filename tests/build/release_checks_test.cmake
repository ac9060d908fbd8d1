# The release check of the configuration, as a table of cases: a versioned build with the
# development tools or a relay domain that reaches this machine stops; the rest pass. The last
# case configures the real project, which must stop before it looks for anything.
#   cmake -DSOURCE_DIR=<repository> -DWORK_DIR=<scratch folder> -P release_checks_test.cmake
set(cases
  # expected | version | dev tools | relay domains
  "pass|dev|ON|relay-a.localhost,relay-b.localhost"
  "pass|1.4.0|OFF|g.whatsapp.net,whatsapp.com"
  "pass|1.4.0|OFF|relay.example.id,1e100.net"
  "stop|1.4.0|ON|g.whatsapp.net,whatsapp.com"
  "stop|1.4.0|OFF|relay-a.localhost,relay-b.localhost"
  "stop|1.4.0|OFF|g.whatsapp.net,LOCALHOST."
  "stop|0.1.0|OFF|g.whatsapp.net,127.0.0.1"
  "stop|0.1.0|OFF|127.1,whatsapp.com"
  "stop|0.1.0|OFF|2130706433,whatsapp.com"
  "stop|0.1.0|OFF|0x7f.1,whatsapp.com"
  "stop|0.1.0|OFF|whatsapp.com,::1"
  "stop|0.1.0|OFF|whatsapp.com,[0:0:0:0:0:0:0:1]")

set(failures 0)
foreach(row IN LISTS cases)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 expected)
  list(GET fields 1 version)
  list(GET fields 2 dev_tools)
  list(GET fields 3 domains)
  string(REPLACE "," ";" domains "${domains}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DVERSION=${version} -DDEV_TOOLS=${dev_tools}
            "-DRELAY_DOMAINS=${domains}" -P ${CMAKE_CURRENT_LIST_DIR}/release_check_case.cmake
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE error)
  if(status EQUAL 0)
    set(outcome pass)
  else()
    set(outcome stop)
  endif()
  if(NOT outcome STREQUAL expected)
    message(SEND_ERROR "${row}: expected ${expected}, got ${outcome}\n${error}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

# The real project: version 0.1.0 with its default (loopback) relay domains.
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR} -DPELASO_VERSION=0.1.0
          -DPELASO_DEV_TOOLS=OFF -DPELASO_BUILD_TESTS=OFF
  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE error)
file(REMOVE_RECURSE ${WORK_DIR})
if(status EQUAL 0 OR NOT error MATCHES "relay-a\\.localhost")
  message(SEND_ERROR "configuring release 0.1.0 with the test relay domains did not stop:\n${error}")
  math(EXPR failures "${failures} + 1")
endif()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) failed")
endif()
