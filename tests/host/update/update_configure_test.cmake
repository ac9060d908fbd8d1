# Runs cmake/UpdateChecks.cmake (path in CHECKS) for each case and compares the outcome.
cmake_minimum_required(VERSION 3.25)
set(_key "LQ6IBBcLZ42WTwx8GNruDLfYzQHHE70U0lRe4vvkiH0=")
set(_https "https://downloads.pelaso.test/releases/latest.json")
set(_http "http://127.0.0.1:8787/releases/latest.json")
# name | version | update address | key | expected: pass or a piece of the error
set(_cases
  "release with key and https|1.4.0|${_https}|${_key}|pass"
  "release without a key|1.4.0|${_https}||needs PELASO_UPDATE_PUBKEY"
  "release over http|1.4.0|${_http}|${_key}|over https only"
  "release with a plain-text https lookalike|1.4.0|httpsx://a/latest.json|${_key}|over https only"
  "release with a key of the wrong length|1.4.0|${_https}|LQ6IBBcLZ42WTwx8GNruDLfYzQHHE70U0lRe4vvkiH0|is not a key"
  "release with a key that is no Base64|1.4.0|${_https}|LQ6IBBcLZ42WTwx8GNruDLfYzQHHE70U0lRe4vvki*0=|is not a key"
  "development build over http without a key|dev|${_http}||pass")
foreach(_case IN LISTS _cases)
  string(REPLACE "|" ";" _fields "${_case}")
  list(GET _fields 0 _name)
  list(GET _fields 1 _version)
  list(GET _fields 2 _url)
  list(GET _fields 3 _pubkey)
  list(GET _fields 4 _expected)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DPELASO_VERSION=${_version} -DPELASO_UPDATE_URL=${_url}
            -DPELASO_UPDATE_PUBKEY=${_pubkey} -P ${CHECKS}
    RESULT_VARIABLE _result ERROR_VARIABLE _error OUTPUT_QUIET)
  string(REGEX REPLACE "[ \n]+" " " _error "${_error}")
  if(_expected STREQUAL "pass")
    if(NOT _result EQUAL 0)
      message(SEND_ERROR "${_name}: refused: ${_error}")
    endif()
  elseif(_result EQUAL 0)
    message(SEND_ERROR "${_name}: passed, expected: ${_expected}")
  else()
    string(FIND "${_error}" "${_expected}" _at)
    if(_at EQUAL -1)
      message(SEND_ERROR "${_name}: wrong error: ${_error}")
    endif()
  endif()
endforeach()
