# AddressSanitizer + UndefinedBehaviorSanitizer for the sanitizer preset.
if(QUIMBLES_SANITIZE)
  target_compile_options(quimbles_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(quimbles_options INTERFACE -fsanitize=address,undefined)
endif()
