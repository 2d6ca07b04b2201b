# How the build stays fast on two cores; bench/build_times.md has the figures each choice bought.

# A compiler cache when the machine has one and its cache can be written (ccache fails every compile
# otherwise), unless the user chose a launcher. GCC's precompiled headers are cacheable only with
# this sloppiness. The depend mode reads the compiler's own dependency list instead of running the
# preprocessor first, which cost a twelfth of a build from an empty cache.
find_program(CORVANE_CCACHE ccache)
if(CORVANE_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  file(WRITE ${CMAKE_BINARY_DIR}/ccache_probe.cpp "")
  execute_process(COMMAND ${CORVANE_CCACHE} ${CMAKE_CXX_COMPILER} -c ccache_probe.cpp -o ccache_probe.o
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR} RESULT_VARIABLE ccache_unusable OUTPUT_QUIET ERROR_QUIET)
  if(ccache_unusable)
    message(STATUS "ccache cannot write its cache; compiling without it")
  else()
    set(CMAKE_CXX_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime CCACHE_DEPEND=true
      ${CORVANE_CCACHE})
  endif()
endif()

# Line tables only: backtraces and sanitizer reports keep their files and lines, while full debug
# information cost a quarter of each compile. The packages are stripped either way; a debugging
# session configures a Debug build.
add_compile_options($<$<CONFIG:RelWithDebInfo>:-g1>)

# The fastest linker at hand: linking dozens of executables with debug info is a large share of a
# rebuild with GNU ld.
if(NOT CMAKE_CXX_FLAGS MATCHES "-fuse-ld=" AND NOT CMAKE_EXE_LINKER_FLAGS MATCHES "-fuse-ld=")
  foreach(linker mold lld)
    find_program(CORVANE_LD_${linker} NAMES ld.${linker} ${linker})
    if(CORVANE_LD_${linker})
      add_link_options(-fuse-ld=${linker})
      break()
    endif()
  endforeach()
endif()

# Sources of a target compiled in batches, so that each batch parses and instantiates the shared
# headers once. Off for a build where each file should stand alone (an IDE's, or include checks).
option(CORVANE_UNITY_BUILD "Compile each target's sources in batches" ON)
set(CMAKE_UNITY_BUILD ${CORVANE_UNITY_BUILD})
set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
if(CORVANE_UNITY_BUILD)
  # This warning guards headers shared between files; in a batch every source is an included file,
  # so it fires on each file-local type a test fixture derives from, where nothing is shared.
  add_compile_options(-Wno-subobject-linkage)
endif()

# AUTOMOC compiles what moc made of a target's headers in one extra file. Where the target's headers
# need no moc, or its sources include their own moc output, that file is empty, and compiling it with
# a precompiled header does nothing but load the header: about 2 s for each such target.
function(corvane_moc_unit_without_pch target)
  get_target_property(binary_dir ${target} BINARY_DIR)
  set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
    TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# The headers nearly every file of a layer includes, parsed once per layer. Other targets reuse a
# layer's header (REUSE_FROM) when their flags differ only by macros it never reads; GCC refuses a
# header built with a macro the user lacks (-Winvalid-pch tells).
set(CORVANE_PCH_CORE
  <algorithm> <chrono> <functional> <memory> <optional> <set> <stdexcept> <string> <variant> <vector>
  <QByteArray> <QDateTime> <QHash> <QObject> <QPointer> <QString> <QStringList> <QTimer> <QUrl>
  <QNetworkReply> <qcoro/qcorotask.h> <nlohmann/json.hpp>)
set(CORVANE_PCH_WIDGETS ${CORVANE_PCH_CORE}
  <QApplication> <QBoxLayout> <QDialog> <QKeyEvent> <QLabel> <QLineEdit> <QPainter> <QPushButton>
  <QToolButton> <QWidget>)

