# Keeps the tools that run on servers free of the GUI libraries: a target named here may not
# reach a forbidden library through any library it links, and its binary may not load one.

# The libraries `target` links, directly and through every library it links.
function(_syntavo_linked_closure target out)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    if(NOT TARGET ${current} OR current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(type ${current} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(link IN LISTS links)
      # $<LINK_ONLY:lib> and the like still link lib.
      string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" link "${link}")
      list(APPEND queue ${link})
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# syntavo_forbid_linking(target Qt6::Widgets ...): fails the configuration when a library
# linked brings one of these in. Call it once every target is defined.
function(syntavo_forbid_linking target)
  _syntavo_linked_closure(${target} closure)
  foreach(forbidden IN LISTS ARGN)
    if(forbidden IN_LIST closure)
      message(FATAL_ERROR "${target} must not link ${forbidden}, but its libraries bring it in")
    endif()
  endforeach()
endfunction()

# syntavo_forbid_loading(target libQt6Widgets ...): fails the build when the binary would load
# one of these. Call it where the target is defined.
function(syntavo_forbid_loading target)
  string(REPLACE ";" "|" pattern "${ARGN}")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND sh -c "! readelf -d \"$0\" | grep -E 'NEEDED.*(${pattern})' || { echo \"$0 loads a forbidden library\" >&2; exit 1; }"
            $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()
