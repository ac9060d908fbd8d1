# A versioned build is a release: it must not carry the development tools (browser mode, window
# automation) nor relay to the loopback test domains, which would reach the PC's own ports.

# True in OUT when DOMAIN can name this machine: localhost or a name under .localhost, or an
# address literal (its last label is a number; or it holds a colon). The resolver reads IPv4 in
# many spellings (127.1, 2130706433, 0x7f.1 and 0.0.0.0 all reach local ports), so no literal is
# taken for a relay domain.
function(pelaso_is_loopback_domain DOMAIN OUT)
  string(TOLOWER "${DOMAIN}" name)
  string(REGEX REPLACE "\\.$" "" name "${name}")
  if(name STREQUAL "localhost" OR name MATCHES "\\.localhost$"
      OR name MATCHES "(^|\\.)(0x[0-9a-f]*|[0-9]+)$" OR name MATCHES ":")
    set(${OUT} TRUE PARENT_SCOPE)
  else()
    set(${OUT} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Stops the configuration when VERSION is not "dev" and DEV_TOOLS is on or a relay domain is a
# loopback one.
function(pelaso_check_release VERSION DEV_TOOLS RELAY_DOMAINS)
  if(VERSION STREQUAL "dev")
    return()
  endif()
  if(DEV_TOOLS)
    message(FATAL_ERROR "PELASO_VERSION ${VERSION} is a release: configure it with "
                        "-DPELASO_DEV_TOOLS=OFF (browser mode and automation never ship)")
  endif()
  foreach(domain IN LISTS RELAY_DOMAINS)
    pelaso_is_loopback_domain("${domain}" loopback)
    if(loopback)
      message(FATAL_ERROR "PELASO_VERSION ${VERSION} is a release: PELASO_RELAY_DOMAINS names the "
                          "loopback test domain ${domain}; give the service's relay domains")
    endif()
  endforeach()
endfunction()
