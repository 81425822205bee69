# nodira_library(NAME DEPS...): a static library from every source file in the current folder and
# its subfolders, with the project root on the include path. The subfolders services/ and screens/
# are libraries of their own and are left out.
function(nodira_library name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/(services|screens)/")
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# nodira_logic_tests(NAME DEPS...): the tests of logic libraries, checked like them: a test
# program that cannot link a widget module cannot make a QApplication.
function(nodira_logic_tests name)
  nodira_tests(${name} ${ARGN})
  set_property(GLOBAL APPEND PROPERTY NODIRA_LOGIC_LIBRARIES ${name})
endfunction()

# nodira_logic_library(NAME DEPS...): a library of program logic. It reaches the user only
# through the kit's interaction services; nodira_check_logic_libraries() fails the configuration
# when anything it links reaches a Qt module of widgets or painting.
function(nodira_logic_library name)
  nodira_library(${name} ${ARGN})
  set_property(GLOBAL APPEND PROPERTY NODIRA_LOGIC_LIBRARIES ${name})
endfunction()

# Every library a target links, directly or through others.
function(nodira_link_closure target out)
  set(seen "")
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(aliased ${current} ALIASED_TARGET)
    if(aliased)
      list(APPEND pending ${aliased})
    endif()
    get_target_property(links ${current} INTERFACE_LINK_LIBRARIES)
    if(links)
      list(APPEND pending ${links})
    endif()
    get_target_property(type ${current} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(privateLinks ${current} LINK_LIBRARIES)
      if(privateLinks)
        list(APPEND pending ${privateLinks})
      endif()
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Fails the configuration when a logic library (or its test program) reaches Qt Widgets, Gui, UiTools, PrintSupport or
# OpenGL, naming the library and the module.
function(nodira_check_logic_libraries)
  get_property(libraries GLOBAL PROPERTY NODIRA_LOGIC_LIBRARIES)
  set(forbidden Qt6::Gui Qt6::Widgets Qt6::UiTools Qt6::PrintSupport Qt6::OpenGL Qt6::OpenGLWidgets)
  foreach(library IN LISTS libraries)
    nodira_link_closure(${library} closure)
    foreach(module IN LISTS forbidden)
      if(module IN_LIST closure)
        message(FATAL_ERROR "The logic library ${library} links ${module}: logic reaches the user "
                            "through the kit's interaction services (kit/services), never through widgets.")
      endif()
    endforeach()
  endforeach()
  list(LENGTH libraries count)
  message(STATUS "Logic libraries without widgets: ${count} checked")
endfunction()

# nodira_tests(NAME DEPS...): one test program from every *_test.cpp (and helper
# sources) in the current folder and its subfolders but screens/ and services/, which have
# programs of their own; each GoogleTest case becomes a CTest test.
function(nodira_tests name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/(screens|services)/")
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    NODIRA_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    NODIRA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
endfunction()
