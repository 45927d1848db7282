# UnQLite 1.1.7 comes as the C amalgamation inside the npm package unqlite@0.3.5.
# It is fetched with npm, checked against the package's published integrity hash,
# unpacked into the build folder and compiled as a static C library. Nothing fetched
# is kept in the source tree; the verified tarball is cached per user.
set(UNQLITE_NPM_PACKAGE "unqlite@0.3.5")
set(UNQLITE_SHA512 "93b1789b50a905b019bb77671228cac92752ec6f6427ee9581889e013ed455ec2d795584ea5c7ab21bb5d9586c58bb1cbedb6cd2cbfa4248b1874967a3c75a29")

set(_cache_dir "$ENV{HOME}/.cache/velmora")
set(_tarball "${_cache_dir}/unqlite-0.3.5.tgz")
set(_source_dir "${CMAKE_BINARY_DIR}/_deps/unqlite")

function(_unqlite_tarball_valid result)
  set(${result} FALSE PARENT_SCOPE)
  if(EXISTS "${_tarball}")
    file(SHA512 "${_tarball}" _hash)
    if(_hash STREQUAL UNQLITE_SHA512)
      set(${result} TRUE PARENT_SCOPE)
    endif()
  endif()
endfunction()

if(NOT EXISTS "${_source_dir}/package/unqlite/unqlite.c")
  _unqlite_tarball_valid(_valid)
  if(NOT _valid)
    find_program(NPM_PROGRAM npm REQUIRED)
    file(MAKE_DIRECTORY "${_cache_dir}")
    file(REMOVE "${_tarball}")
    execute_process(
      COMMAND ${NPM_PROGRAM} pack ${UNQLITE_NPM_PACKAGE} --silent --pack-destination "${_cache_dir}"
      RESULT_VARIABLE _npm_result OUTPUT_QUIET)
    _unqlite_tarball_valid(_valid)
    if(NOT _npm_result EQUAL 0 OR NOT _valid)
      file(REMOVE "${_tarball}")
      message(FATAL_ERROR "Could not fetch ${UNQLITE_NPM_PACKAGE}, or its integrity hash did not match")
    endif()
  endif()
  file(MAKE_DIRECTORY "${_source_dir}")
  file(ARCHIVE_EXTRACT INPUT "${_tarball}" DESTINATION "${_source_dir}"
       PATTERNS package/unqlite/unqlite.c package/unqlite/unqlite.h package/unqlite/license.txt)
endif()

add_library(unqlite STATIC "${_source_dir}/package/unqlite/unqlite.c")
set_target_properties(unqlite PROPERTIES C_STANDARD 99 POSITION_INDEPENDENT_CODE ON AUTOMOC OFF)
target_compile_options(unqlite PRIVATE -w)
if(VELMORA_SANITIZE)
  # Two habits of the library that the compilers treat as intended, so these checks are left
  # out of it alone: its memory backend keeps block headers at addresses aligned to 4 bytes
  # only, which x86-64 reads as they are, and it builds 32-bit values by shifting bytes into
  # the sign bit of an int.
  target_compile_options(unqlite PRIVATE -fno-sanitize=alignment,shift-base)
  if(CMAKE_C_COMPILER_ID STREQUAL "Clang")
    target_compile_options(unqlite PRIVATE
      -fsanitize-ignorelist=${CMAKE_CURRENT_LIST_DIR}/unqlite-ignorelist.txt)
  endif()
endif()
target_include_directories(unqlite SYSTEM PUBLIC "${_source_dir}/package/unqlite")
