# PELASO_SANITIZE: every target of the tree built with AddressSanitizer and UndefinedBehaviorSanitizer
# ("address,undefined") or ThreadSanitizer ("thread"). Test runs set the matching *SAN_OPTIONS;
# scripts/test.sh builds each kind in a folder of its own.
if(PELASO_SANITIZE STREQUAL "")
  return()
endif()
if(NOT PELASO_SANITIZE MATCHES "^(address,undefined|thread)$")
  message(FATAL_ERROR "PELASO_SANITIZE is address,undefined or thread, not ${PELASO_SANITIZE}")
endif()
# A finding stops the test that made it; frames stay readable in the reports.
add_compile_options(-fsanitize=${PELASO_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_link_options(-fsanitize=${PELASO_SANITIZE})
# -O1 with line tables: quicker to build than the release flags, and reports name file and line.
add_compile_options(-O1 -g1)
