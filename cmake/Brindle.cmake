# Helpers shared by the subsystem folders.
#
# Each subsystem's core library picks up every source file of its folder
# (not of its ui/ folder), so that adding a unit does not mean editing a
# list in several places.

# PCH: the precompiled header layer the library compiles with (core, strict, gui or
# widgets, see brindle_use_pch); core when not given.
function(brindle_core_library target)
  cmake_parse_arguments(ARG "" "PCH" "LINK" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${target} STATIC ${_srcs})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_LINK})
  if(NOT ARG_PCH)
    set(ARG_PCH core)
  endif()
  brindle_use_pch(${target} ${ARG_PCH})
endfunction()

# Build time.  Most of a unit's compile time goes into the Qt and GoogleTest
# headers, not into its own code, so
#  - sources are compiled in unity batches (CMAKE_UNITY_BUILD, on unless the
#    configure line says otherwise): a batch parses the headers once for
#    several files;
#  - every target reuses the precompiled headers of its layer: one per layer
#    (core: QtCore and the standard library, strict: the same for the
#    libraries that forbid implicit char-to-QString casts, gui: also QtGui,
#    widgets: also QtWidgets, test: core and GoogleTest), compiled once by a carrier
#    target that has nothing else to do.  A target may reuse a layer only
#    when its flags match the carrier's (defines of its own are fine, code
#    generation flags are not: GCC then ignores the header with an
#    "invalid-pch" warning and the gain is lost, clang refuses it).
# Project headers stay out of the precompiled headers: they change every
# day, and a change to one would rebuild everything.
set(BRINDLE_PCH_core
  <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QLocale> <QMap> <QObject>
  <QRegularExpression> <QSaveFile> <QSet> <QString> <QStringDecoder> <QStringEncoder> <QStringList>
  <QUuid> <QVariant> <QtGlobal>
  <algorithm> <functional> <memory> <optional> <utility> <vector>)
set(BRINDLE_PCH_gui ${BRINDLE_PCH_core}
  <QColor> <QFont> <QFontMetrics> <QFontMetricsF> <QImage> <QPainter> <QPolygon> <QTransform>)
set(BRINDLE_PCH_widgets ${BRINDLE_PCH_gui}
  <QAction> <QApplication> <QComboBox> <QDialog> <QLabel> <QMainWindow> <QMdiArea> <QMdiSubWindow>
  <QMenu> <QMouseEvent> <QScrollArea> <QScrollBar> <QWidget>)
set(BRINDLE_PCH_test ${BRINDLE_PCH_core} <QTemporaryDir> <gtest/gtest.h>)
set(BRINDLE_PCH_strict ${BRINDLE_PCH_core})
set(_brindle_pch_links_core Qt6::Core)
set(_brindle_pch_links_strict Qt6::Core)
set(_brindle_pch_links_gui Qt6::Gui)
set(_brindle_pch_links_widgets Qt6::Widgets)
set(_brindle_pch_links_test Qt6::Core GTest::gtest)

# The test programs' own code is compiled without optimisation (-O0), also
# in the optimised build types: optimising the bodies of the test cases
# gains nothing and takes twice as long; the libraries under test keep the
# build type's optimisation, so the tests still test optimised code.  With
# RelWithDebInfo the test code carries line tables only (-g1): a failing
# test's backtrace still names file and line, while full debug information
# of the macro-made test classes costs a fifth of their compile time and
# makes the objects every test program links half again as large.  A Debug build keeps full
# debug information for stepping through a test.  The test layer's carrier
# gets the same options, its precompiled header must match.
function(brindle_test_code_options target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-O0>
                                             $<$<CONFIG:RelWithDebInfo>:-g1>)
  endif()
endfunction()

# The carrier of a layer's precompiled header (made on first use).
function(_brindle_pch_carrier layer)
  set(_carrier brindle_pch_${layer})
  if(TARGET ${_carrier})
    return()
  endif()
  set(_src ${CMAKE_BINARY_DIR}/pch/${layer}.cpp)
  if(NOT EXISTS ${_src})
    file(WRITE ${_src} "// Carrier of the precompiled headers of the ${layer} layer.\n")
  endif()
  add_library(${_carrier} OBJECT ${_src})
  set_target_properties(${_carrier} PROPERTIES AUTOMOC OFF UNITY_BUILD OFF)
  target_link_libraries(${_carrier} PRIVATE ${_brindle_pch_links_${layer}})
  target_precompile_headers(${_carrier} PRIVATE ${BRINDLE_PCH_${layer}})
  if(layer STREQUAL "test")
    brindle_test_code_options(${_carrier})
  elseif(layer STREQUAL "strict")
    target_compile_definitions(${_carrier} PRIVATE QT_NO_CAST_FROM_ASCII)
  endif()
endfunction()

function(brindle_use_pch target layer)
  _brindle_pch_carrier(${layer})
  target_precompile_headers(${target} REUSE_FROM brindle_pch_${layer})
  # A unity batch may hold files of several sizes; batches of the test
  # programs are larger, their files being mostly macro-made classes.
  if(layer STREQUAL "test")
    set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE 16)
  endif()
endfunction()

# One test program per subsystem: every *.cpp of the folder, GoogleTest.
# WIDGETS: the program tests widgets and gets a QApplication.
# GUI: the program paints and measures text (no widgets) and gets a
# QGuiApplication.
# SERVERS: the program's tests use the private database servers
# (tests/servers/client/scratch_database.h): CTest starts them first.
# A program whose cases take long runs as several CTest tests, so that
# "ctest -j" spreads it over the cores (and, with SERVERS, over the servers):
# ALONE <gtest filter>...: each filter's cases are a CTest test of their own,
#   started before the rest (the slowest cases belong here);
# SHARDS <n>: the other cases run as n CTest tests, split by GoogleTest's
#   own sharding (GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX).
function(brindle_test_program target)
  cmake_parse_arguments(ARG "WIDGETS;GUI;SERVERS" "SHARDS" "LINK;ALONE" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${target} ${_srcs} ${CMAKE_SOURCE_DIR}/tests/common/test_main.cpp)
  brindle_use_pch(${target} test)
  brindle_test_code_options(${target})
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
  set(_env "QT_QPA_PLATFORM=offscreen")
  set(_props)
  if(ARG_SERVERS)
    target_link_libraries(${target} PRIVATE brindle_test_servers)
    list(APPEND _props FIXTURES_REQUIRED brindle_servers)
  endif()
  # A program is one CTest test, or a few: starting a process (and a Qt
  # application) per case would cost more than most cases take.
  set(_rest)
  foreach(_filter IN LISTS ARG_ALONE)
    string(REGEX REPLACE "[^A-Za-z0-9]+" "_" _name "${_filter}")
    string(REGEX REPLACE "^_|_$" "" _name "${_name}")
    add_test(NAME ${target}.${_name} COMMAND ${target} --gtest_brief=1 --gtest_filter=${_filter})
    # A high cost makes CTest start them first, before the short ones.
    set_tests_properties(${target}.${_name} PROPERTIES ENVIRONMENT "${_env}" COST 1000 ${_props})
    list(APPEND _rest ${_filter})
  endforeach()
  set(_args --gtest_brief=1)
  if(_rest)
    list(JOIN _rest ":" _rest)
    list(APPEND _args --gtest_filter=-${_rest})
  endif()
  if(NOT ARG_SHARDS OR ARG_SHARDS LESS 2)
    add_test(NAME ${target} COMMAND ${target} ${_args})
    set_tests_properties(${target} PROPERTIES ENVIRONMENT "${_env}" ${_props})
  else()
    math(EXPR _last "${ARG_SHARDS} - 1")
    foreach(_i RANGE ${_last})
      add_test(NAME ${target}.shard${_i} COMMAND ${target} ${_args})
      set_tests_properties(${target}.shard${_i} PROPERTIES
        ENVIRONMENT "${_env};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${_i}" ${_props})
    endforeach()
  endif()
endfunction()
