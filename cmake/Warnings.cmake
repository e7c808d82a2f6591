# Warnings and floating-point rules shared by every target of the tree.
# -ffp-contract=off keeps the order of operations the maths code is written
# in (no fused multiply-add), so pinned float results come out the same on
# every build.
add_library(quimbles_options INTERFACE)
target_compile_options(quimbles_options INTERFACE
  -Wall -Wextra -Wno-unused-parameter
  $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
  # Records keep every field of their layout, used or not.
  $<$<CXX_COMPILER_ID:Clang>:-Wno-unused-private-field>
  -ffp-contract=off
  $<$<CXX_COMPILER_ID:GNU>:-Wno-class-memaccess>
)
function(quimbles_target name)
  target_link_libraries(${name} PRIVATE quimbles_options)
endfunction()
