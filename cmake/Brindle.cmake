# Helpers shared by the subsystem folders.
#
# Each subsystem's core library picks up every source file of its folder
# (not of its ui/ folder), so that adding a unit does not mean editing a
# list in several places.

function(brindle_core_library target)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${target} STATIC ${_srcs})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_LINK})
endfunction()

# One test program per subsystem: every *.cpp of the folder, GoogleTest.
# WIDGETS: the program tests widgets and gets a QApplication.
# GUI: the program paints and measures text (no widgets) and gets a
# QGuiApplication.
# SERVERS: the program's tests use the private database servers
# (tests/servers/client/scratch_database.h): CTest starts them first.
function(brindle_test_program target)
  cmake_parse_arguments(ARG "WIDGETS;GUI;SERVERS" "" "LINK" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${target} ${_srcs} ${CMAKE_SOURCE_DIR}/tests/common/test_main.cpp)
  if(ARG_WIDGETS)
    target_compile_definitions(${target} PRIVATE BRINDLE_TEST_WIDGETS)
    target_link_libraries(${target} PRIVATE Qt6::Widgets)
  elseif(ARG_GUI)
    target_compile_definitions(${target} PRIVATE BRINDLE_TEST_GUI)
    target_link_libraries(${target} PRIVATE Qt6::Gui)
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_LINK} GTest::gtest GTest::gmock)
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests/common)
  target_compile_definitions(${target} PRIVATE
    BRINDLE_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data"
    BRINDLE_SHIPPED_DATA="${CMAKE_SOURCE_DIR}/data")
  set(_props ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(ARG_SERVERS)
    target_link_libraries(${target} PRIVATE brindle_test_servers)
    list(APPEND _props FIXTURES_REQUIRED brindle_servers)
  endif()
  # The whole program is one CTest test: starting a process (and a Qt
  # application) per case would cost more than most cases take.
  add_test(NAME ${target} COMMAND ${target} --gtest_brief=1)
  set_tests_properties(${target} PROPERTIES ${_props})
endfunction()
