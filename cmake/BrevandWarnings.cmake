# Warning flags for every target of the project; errors unless BREVAND_WERROR is off.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
                    -Wcast-align -Woverloaded-virtual -Wnull-dereference -Wformat=2)
if(BREVAND_WERROR)
    add_compile_options(-Werror)
endif()
