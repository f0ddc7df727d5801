# The manual pages and the bash completion, each written by velkoran-cli-docs
# from its hand-written source in resources/ and the option table; installed
# where man and bash-completion look for them.
include_guard(GLOBAL)

set(VELKORAN_DOCS_DIR ${PROJECT_BINARY_DIR}/docs)
file(MAKE_DIRECTORY ${VELKORAN_DOCS_DIR})

# velkoran_write_doc(MODE OUTPUT SOURCE): MODE man or bash.
function(velkoran_write_doc mode output source)
    add_custom_command(OUTPUT ${VELKORAN_DOCS_DIR}/${output}
        COMMAND velkoran-cli-docs ${mode} ${PROJECT_SOURCE_DIR}/${source} ${VELKORAN_DOCS_DIR}/${output}
                VERSION=${PROJECT_VERSION} DATADIR=${CMAKE_INSTALL_FULL_DATADIR}/velkoran
                INCLUDEDIR=${CMAKE_INSTALL_FULL_INCLUDEDIR}
        DEPENDS velkoran-cli-docs ${PROJECT_SOURCE_DIR}/${source}
        COMMENT "Writing ${output}")
endfunction()

velkoran_write_doc(man velkoran-cli.1 resources/man/velkoran-cli.1.in)
velkoran_write_doc(man velkoran.1 resources/man/velkoran.1.in)
velkoran_write_doc(bash velkoran-cli.bash resources/bash-completion/velkoran-cli.bash.in)
add_custom_target(velkoran-docs ALL DEPENDS
    ${VELKORAN_DOCS_DIR}/velkoran-cli.1 ${VELKORAN_DOCS_DIR}/velkoran.1 ${VELKORAN_DOCS_DIR}/velkoran-cli.bash)

# A German program, so its German pages are the default ones (man1).
install(FILES ${VELKORAN_DOCS_DIR}/velkoran-cli.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(VELKORAN_BUILD_GUI)
    install(FILES ${VELKORAN_DOCS_DIR}/velkoran.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
install(FILES ${VELKORAN_DOCS_DIR}/velkoran-cli.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME velkoran-cli)
