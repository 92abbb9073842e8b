# The layering of the core libraries, checked when the project is
# configured.
#
# The core libraries build on one another in this order; each may link only
# those before it (and third-party libraries that are no Brindle target).
# None links Qt Widgets, and only the diagram core may link QtGui (for
# geometry and painting).  A link that breaks this, directly or through
# another library's interface, fails the configuration with the chain that
# brought it in, before a widget header can creep into the core unnoticed.

set(BRINDLE_CORE_LAYERS brindle_model brindle_document brindle_diagram brindle_diagram_layout brindle_editors brindle_generation
    brindle_scripting brindle_connections brindle_wizards)
# The diagram core paints and measures text; the editors' core keeps colours
# and fonts of the settings.
set(BRINDLE_GUI_CORE brindle_diagram brindle_editors)

# The real target behind an alias (Qt::Widgets -> Qt6::Widgets), or the
# name itself.
function(_brindle_resolve_target name out)
  set(_name "${name}")
  if(TARGET "${_name}")
    get_target_property(_aliased "${_name}" ALIASED_TARGET)
    if(_aliased)
      set(_name "${_aliased}")
    endif()
  endif()
  set(${out} "${_name}" PARENT_SCOPE)
endfunction()

# The link items of one property, without the $<LINK_ONLY:...> wrapper a
# static library puts around its private dependencies.  Other generator
# expressions are left out: they are the toolkit's own platform switches.
function(_brindle_link_items target property out)
  get_target_property(_items "${target}" ${property})
  set(_result)
  if(_items)
    foreach(_item IN LISTS _items)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" _item "${_item}")
      if(_item MATCHES "^\\$<" OR _item STREQUAL "")
        continue()
      endif()
      _brindle_resolve_target("${_item}" _item)
      list(APPEND _result "${_item}")
    endforeach()
  endif()
  set(${out} "${_result}" PARENT_SCOPE)
endfunction()

# Every library target links, with the chain that leads to each:
# <out>_NAMES and <out>_CHAINS (chains as "a -> b -> c", in the same order).
function(_brindle_walk_links target out)
  _brindle_link_items("${target}" LINK_LIBRARIES _direct)
  set(_names)
  set(_chains)
  set(_queue)
  set(_queue_chains)
  foreach(_d IN LISTS _direct)
    list(APPEND _queue "${_d}")
    list(APPEND _queue_chains "${target} -> ${_d}")
  endforeach()
  while(_queue)
    list(POP_FRONT _queue _name)
    list(POP_FRONT _queue_chains _chain)
    if(_name IN_LIST _names)
      continue()
    endif()
    list(APPEND _names "${_name}")
    list(APPEND _chains "${_chain}")
    if(TARGET "${_name}")
      _brindle_link_items("${_name}" INTERFACE_LINK_LIBRARIES _next)
      foreach(_n IN LISTS _next)
        if(NOT _n IN_LIST _names)
          list(APPEND _queue "${_n}")
          list(APPEND _queue_chains "${_chain} -> ${_n}")
        endif()
      endforeach()
    endif()
  endwhile()
  set(${out}_NAMES "${_names}" PARENT_SCOPE)
  set(${out}_CHAINS "${_chains}" PARENT_SCOPE)
endfunction()

# Call once every target exists (at the end of the top-level CMakeLists).
function(brindle_check_layers)
  set(_errors)
  set(_earlier)
  foreach(_core IN LISTS BRINDLE_CORE_LAYERS)
    if(NOT TARGET ${_core})
      list(APPEND _earlier ${_core})
      continue()
    endif()
    set(_forbidden_qt Qt6::Widgets Qt6::PrintSupport Qt6::OpenGLWidgets)
    if(NOT _core IN_LIST BRINDLE_GUI_CORE)
      list(APPEND _forbidden_qt Qt6::Gui)
    endif()
    _brindle_walk_links(${_core} _links)
    foreach(_name _chain IN ZIP_LISTS _links_NAMES _links_CHAINS)
      if(_name IN_LIST _forbidden_qt)
        list(APPEND _errors "${_core} may not link ${_name}: ${_chain}")
      elseif(_name MATCHES "^brindle_" AND TARGET "${_name}")
        get_target_property(_imported "${_name}" IMPORTED)
        if(NOT _imported AND NOT _name IN_LIST _earlier AND NOT _name STREQUAL "brindle_duktape")
          list(APPEND _errors "${_core} may not link ${_name} (a later layer): ${_chain}")
        endif()
      endif()
    endforeach()
    list(APPEND _earlier ${_core})
  endforeach()
  if(_errors)
    list(JOIN _errors "\n  " _text)
    list(JOIN BRINDLE_CORE_LAYERS " " _order)
    message(FATAL_ERROR "The core libraries break their layering:\n  ${_text}\n"
                        "Order: ${_order}.  Only ${BRINDLE_GUI_CORE} may use QtGui, none QtWidgets.")
  endif()
endfunction()
