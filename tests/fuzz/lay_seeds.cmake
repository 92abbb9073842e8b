# Copies seed files into one folder: cmake -DDEST=<dir> -DFILES=<a;b;...> -P lay_seeds.cmake.
# Files of different folders may share a name (every template set has its
# Table.tpl), so each copy is named after its folder too.
file(MAKE_DIRECTORY ${DEST})
foreach(_f ${FILES})
  get_filename_component(_dir ${_f} DIRECTORY)
  get_filename_component(_dir ${_dir} NAME)
  get_filename_component(_name ${_f} NAME)
  configure_file(${_f} ${DEST}/${_dir}-${_name} COPYONLY)
endforeach()
