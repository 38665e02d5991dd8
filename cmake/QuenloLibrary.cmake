# quenlo_core_library(NAME [SKIP_DIRS dir...] DEPS...): a static library from the folder's *.cpp
# and those of its concern folders one level down (every subfolder but gui/, which holds the Qt
# windows, and the SKIP_DIRS, which the folder's own CMakeLists.txt adds when it wants them).
function(quenlo_core_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SKIP_DIRS")
  set(deps ${arg_UNPARSED_ARGUMENTS})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "/gui/[^/]*$")
  foreach(dir ${arg_SKIP_DIRS})
    list(FILTER srcs EXCLUDE REGEX "/${dir}/[^/]*$")
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${deps} Threads::Threads)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${deps} Threads::Threads)
  endif()
endfunction()

# The Qt headers nearly every window and GUI test includes: parsing them took about as long as
# compiling a window's own code, so they are precompiled.
set(QUENLO_QT_PCH <QApplication> <QCheckBox> <QComboBox> <QDialog> <QGroupBox> <QLabel> <QLineEdit>
    <QMessageBox> <QPainter> <QPushButton> <QRadioButton> <QString> <QTimer> <QTreeWidget> <QWidget>)

# quenlo_shared_pch(TARGET OWNER HEADERS DEPS [OPTIONS]): TARGET reuses the precompiled HEADERS of
# the object library OWNER, made on first use with the usage requirements of DEPS and the compile
# OPTIONS. The targets that include the same headers share one (about 200 MB each) per build
# folder, so each is made and read by the compiler cache once. A compile whose flags differ from
# the owner's cannot use it: GCC warns (-Winvalid-pch), clang stops, so no compile goes on without.
function(quenlo_shared_pch target owner headers deps)
  if(NOT TARGET ${owner})
    add_library(${owner} OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch-owner.cpp)
    target_link_libraries(${owner} PRIVATE ${deps})
    target_compile_options(${owner} PRIVATE ${ARGN})
    target_precompile_headers(${owner} PRIVATE ${headers})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${owner})
endfunction()

# quenlo_gui_library(NAME DEPS...): a Qt library from the folder's gui/*.cpp, built only with the GUI.
function(quenlo_gui_library name)
  if(NOT QUENLO_GUI)
    return()
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/gui/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/gui/*.h)
  if(NOT srcs)
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARGN} Qt6::Widgets)
  quenlo_shared_pch(${name} quenlo_pch_qt "${QUENLO_QT_PCH}" Qt6::Widgets)
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
endfunction()

# quenlo_test(NAME LABEL DIRS DEPS...): one GoogleTest executable from the *.cpp of DIRS (one
# folder or a list), with a shared main that runs it in private folders of its own (HOME, TMPDIR,
# the XDG folders); a "gui" suite's main also makes its QApplication, and it links Qt's test library.
# LABEL is one word matched as a regular expression by ctest -L: "core" (Qt-free), "core_threaded"
# (also run under TSan), "gui" (offscreen); every suite runs under ASan+UBSan.
# With QUENLO_TEST_LABELS set (a regular expression), only matching suites are built.
# A "gui" suite runs on the Qt platform QUENLO_TEST_QPA_PLATFORM names where the caller sets it
# (offscreen otherwise): under ctest, and as the program's own choice when it is run directly
# without QT_QPA_PLATFORM.
function(quenlo_test name label dirs)
  if(NOT QUENLO_TESTS)
    return()
  endif()
  set(srcs)
  foreach(dir ${dirs})
    file(GLOB dir_srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND srcs ${dir_srcs})
  endforeach()
  if(NOT srcs)
    return()
  endif()
  if("${label}" STREQUAL "gui")
    list(APPEND srcs ${CMAKE_SOURCE_DIR}/tests/support/GuiTestMain.cpp)
  else()
    list(APPEND srcs ${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp)
  endif()
  if(QUENLO_TEST_LABELS AND NOT label MATCHES "${QUENLO_TEST_LABELS}")
    return()
  endif()
  add_executable(${name} ${srcs})
  # The tests' own code needs neither full optimisation nor full debug information (the
  # code under test keeps the build's flags); line tables keep a failure's trace readable.
  set(options)
  if(NOT QUENLO_SANITIZE)
    set(options -O1 -g1)
  endif()
  target_compile_options(${name} PRIVATE ${options})
  # GoogleTest's headers dominate the compile time of every test file (and Qt's, of a GUI one).
  set(gtest GTest::gtest GTest::gmock)
  if(QUENLO_GUI AND "${label}" STREQUAL "gui")
    target_link_libraries(${name} PRIVATE quenlo_qt_test)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    quenlo_shared_pch(${name} quenlo_pch_gui_test "<gtest/gtest.h>;<gmock/gmock.h>;${QUENLO_QT_PCH};<QTest>"
                      "${gtest};quenlo_qt_test" ${options})
  else()
    quenlo_shared_pch(${name} quenlo_pch_test "<gtest/gtest.h>;<gmock/gmock.h>" "${gtest}" ${options})
  endif()
  set(platform offscreen)
  if(QUENLO_TEST_QPA_PLATFORM)
    set(platform ${QUENLO_TEST_QPA_PLATFORM})
  endif()
  if("${label}" STREQUAL "gui")
    target_compile_definitions(${name} PRIVATE QUENLO_TEST_QPA_PLATFORM="${platform}")
  endif()
  target_link_libraries(${name} PRIVATE ${ARGN} ${gtest})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  # Parameterised cases keep their own names (or index) in ctest, not a dump of their value.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES PROPERTIES LABELS ${label}
                       ENVIRONMENT "QT_QPA_PLATFORM=${platform}")
endfunction()
