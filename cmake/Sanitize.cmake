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
# GCC 12 at -O1 takes Asio's coroutine frame allocator for a mismatched new/delete pair; the
# sanitizer checks real mismatches at run time (alloc_dealloc_mismatch), so the warning goes.
add_compile_options(-Wno-mismatched-new-delete)
# Instrumented code defeats GCC's flow analysis: std::regex and std::function inside it come out
# "maybe uninitialized"; the sanitizers themselves check what is really read.
add_compile_options(-Wno-maybe-uninitialized)
if(PELASO_SANITIZE STREQUAL "thread")
  # ThreadSanitizer cannot model a bare fence; Asio's handler queues are ordered by their mutexes,
  # which it does see.
  add_compile_definitions(BOOST_ASIO_DISABLE_FENCED_BLOCK)
endif()
