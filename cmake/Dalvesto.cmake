# Shared build helpers: one library per layer, GoogleTest and Qt Test executables.

set(DALVESTO_FIXTURES "${PROJECT_SOURCE_DIR}/../shared/fixtures" CACHE PATH
    "Folder of the table files written by the original runtime, read by the tests")
set(DALVESTO_WARNINGS -Wall -Wextra -Wpedantic)
option(DALVESTO_STRICT "Fail when a test names a source file that does not exist" ON)

# With DALVESTO_STRICT off (while several people add tests at once), a test whose sources are
# not all written yet is left out of the build instead of breaking everyone's configure step.
function(dalvesto_sources_present out)
  set(${out} TRUE PARENT_SCOPE)
  foreach(src ${ARGN})
    if(NOT IS_ABSOLUTE ${src})
      set(src ${CMAKE_CURRENT_SOURCE_DIR}/${src})
    endif()
    if(NOT EXISTS ${src})
      if(DALVESTO_STRICT)
        message(FATAL_ERROR "missing test source ${src}")
      endif()
      message(STATUS "left out for now (missing ${src})")
      set(${out} FALSE PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

function(dalvesto_add_children dir)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# dalvesto_library(NAME DEPS dep...): every .cpp of the calling folder (recursively). A
# sub-folder with a CMakeLists.txt of its own is a library of its own and is left out.
function(dalvesto_library name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(GLOB_RECURSE own_lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(list_file ${own_lists})
    get_filename_component(sub ${list_file} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${sub}/")
  endforeach()
  add_library(${name} STATIC ${sources})
  # Automoc scans again only when a file it read last time changes, and a header the glob
  # has just found is none of them: in an existing build dir a new Q_OBJECT header got no
  # moc (undefined vtable). The folder's list files are among what it read, so a list file
  # that is rewritten exactly when the glob finds other files makes it scan again.
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}_sources.cmake CONTENT "# ${sources}\n")
  include(${CMAKE_CURRENT_BINARY_DIR}/${name}_sources.cmake)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${DALVESTO_WARNINGS})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
endfunction()

# A test executable with the compile definitions every test reads; `out` is false when its
# sources are not all there yet.
function(dalvesto_test_executable name out)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  dalvesto_sources_present(present ${A_SOURCES})
  set(${out} ${present} PARENT_SCOPE)
  if(NOT present)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${DALVESTO_WARNINGS})
  target_compile_definitions(${name} PRIVATE
    DALVESTO_FIXTURES="${DALVESTO_FIXTURES}"
    DALVESTO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    DALVESTO_BINARY_DIR="${PROJECT_BINARY_DIR}")
  target_link_libraries(${name} PRIVATE ${A_DEPS})
endfunction()

# dalvesto_gtest(NAME SOURCES src... DEPS dep...): one GoogleTest executable, registered with CTest.
function(dalvesto_gtest name)
  dalvesto_test_executable(${name} built ${ARGN})
  if(NOT built)
    return()
  endif()
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# dalvesto_qtest(NAME SOURCES src... DEPS dep...): one Qt Test executable on the offscreen platform.
function(dalvesto_qtest name)
  dalvesto_test_executable(${name} built ${ARGN})
  if(NOT built)
    return()
  endif()
  target_link_libraries(${name} PRIVATE Qt6::Test)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
