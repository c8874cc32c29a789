# Installs the programs that have no install rule of their own.

if(TARGET Install)
  install(TARGETS Install RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
