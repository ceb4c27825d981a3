# A cross-build has no GoogleTest of its target system installed: it builds one from the sources
# named here (Debian's googletest package puts them in /usr/src/googletest).
set(QUORSEC_GTEST_SOURCE_DIR "" CACHE PATH "GoogleTest sources to build the tests with")
if(QUORSEC_GTEST_SOURCE_DIR AND NOT TARGET GTest::gtest)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${QUORSEC_GTEST_SOURCE_DIR} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(name IN ITEMS gtest gtest_main gmock gmock_main)
    target_compile_options(${name} PRIVATE -w)  # not our code: our warning flags do not apply
    if(NOT TARGET GTest::${name})
      add_library(GTest::${name} ALIAS ${name})
    endif()
  endforeach()
endif()

# quorsec_add_test(NAME SOURCES... LIBS ... [QT])
# One GoogleTest executable; its cases are registered with CTest one by one.
# QT marks widget tests: they run on the offscreen platform so no display is needed.
function(quorsec_add_test name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;LIBS" ${ARGN})
  if(NOT TARGET GTest::gtest)
    find_package(GTest REQUIRED)
  endif()
  include(GoogleTest)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  if(ARG_QT)
    gtest_discover_tests(${name}
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      DISCOVERY_TIMEOUT 60)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
