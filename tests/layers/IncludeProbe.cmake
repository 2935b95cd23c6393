# cmake -DCOMPILER=c++ -DCORE=dirs -DKIT=dirs -DWINDOWS=dirs -P IncludeProbe.cmake
# Each case is layer:header:expectation, whether it must compile there ("own") or not be found ("above").
set(cases
  "CORE:lessons/LessonEngine.h:own"
  "CORE:platform/MessageBox.h:above"
  "CORE:lessons/LessonPage.h:above"
  "CORE:app/MainWindow.h:above"
  "KIT:platform/MessageBox.h:own"
  "KIT:users/SignInWindow.h:above"
  "KIT:app/MainWindow.h:above"
  "WINDOWS:lessons/LessonPage.h:own"
  "WINDOWS:app/MainWindow.h:above"
)
set(failures 0)
foreach(case IN LISTS cases)
  string(REPLACE ":" ";" parts "${case}")
  list(GET parts 0 layer)
  list(GET parts 1 header)
  list(GET parts 2 expect)
  string(REPLACE "|" ";" dirs "${${layer}}")
  set(flags "")
  foreach(dir IN LISTS dirs)
    list(APPEND flags "-I${dir}")
  endforeach()
  set(source ${CMAKE_CURRENT_BINARY_DIR}/probe.cpp)
  file(WRITE ${source} "#include \"${header}\"\n")
  execute_process(COMMAND ${COMPILER} -std=c++20 -fPIC -fsyntax-only -DQT_NO_KEYWORDS ${flags}
                          ${source}
                  RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
  if(expect STREQUAL "own" AND NOT result EQUAL 0)
    message(SEND_ERROR "${header} should compile in ${layer}:\n${errors}")
    math(EXPR failures "${failures} + 1")
  # GCC says "header: No such file", clang "'header' file not found".
  elseif(expect STREQUAL "above" AND NOT errors MATCHES "${header}(: No such file|' file not found)")
    message(SEND_ERROR "${header} is reachable from ${layer} (result ${result}):\n${errors}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} include probe(s) failed")
endif()
message(STATUS "Every layer reaches its own headers and none above it")
