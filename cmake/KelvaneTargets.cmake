# kelvane_add_library(TARGET EXPORT_NAME SOURCES...): a static library with the namespaced alias
# kelvane::EXPORT_NAME, the name it also has in the installed package.
function(kelvane_add_library target export_name)
  add_library(${target} STATIC ${ARGN})
  add_library(kelvane::${export_name} ALIAS ${target})
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${export_name})
  target_compile_features(${target} PUBLIC cxx_std_17)
endfunction()
