# Builds the Vite page in frontend/ and embeds frontend/dist into the executable:
# a generated source lists every file with its path and MIME type and pulls the bytes in with .incbin,
# so nothing is read from disk at run time.
set(PELASO_FRONTEND_DIR ${CMAKE_SOURCE_DIR}/frontend)
set(PELASO_DIST_DIR ${PELASO_FRONTEND_DIR}/dist)
set(PELASO_ICON_PNG ${CMAKE_SOURCE_DIR}/host/assets/app-icon.png)
set(PELASO_EMBED_CPP ${PELASO_GENERATED_DIR}/embedded_assets.cpp)

find_program(NPM_EXECUTABLE npm REQUIRED)
file(GLOB_RECURSE PELASO_FRONTEND_SOURCES CONFIGURE_DEPENDS
  ${PELASO_FRONTEND_DIR}/src/*
  ${PELASO_FRONTEND_DIR}/public/*)
list(APPEND PELASO_FRONTEND_SOURCES
  ${PELASO_FRONTEND_DIR}/index.html
  ${PELASO_FRONTEND_DIR}/vite.config.js
  ${PELASO_FRONTEND_DIR}/package.json)

set(PELASO_DIST_STAMP ${CMAKE_BINARY_DIR}/frontend-dist.stamp)
add_custom_command(
  OUTPUT ${PELASO_DIST_STAMP}
  COMMAND ${NPM_EXECUTABLE} run --silent build
  COMMAND ${CMAKE_COMMAND} -E touch ${PELASO_DIST_STAMP}
  WORKING_DIRECTORY ${PELASO_FRONTEND_DIR}
  DEPENDS ${PELASO_FRONTEND_SOURCES}
  COMMENT "Building the page (vite)"
  VERBATIM)

add_custom_command(
  OUTPUT ${PELASO_EMBED_CPP}
  COMMAND ${CMAKE_COMMAND} -DDIST=${PELASO_DIST_DIR} -DICON=${PELASO_ICON_PNG} -DOUT=${PELASO_EMBED_CPP}
          -DCOFF=${WIN32} -P ${CMAKE_SOURCE_DIR}/cmake/EmbedAssets.cmake
  DEPENDS ${PELASO_DIST_STAMP} ${PELASO_ICON_PNG} ${CMAKE_SOURCE_DIR}/cmake/EmbedAssets.cmake
  COMMENT "Embedding frontend/dist"
  VERBATIM)

add_library(pelaso_assets STATIC ${PELASO_EMBED_CPP} ${CMAKE_SOURCE_DIR}/platform/embedded_assets.cpp)
target_include_directories(pelaso_assets PUBLIC ${CMAKE_SOURCE_DIR})
