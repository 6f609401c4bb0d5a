// Deliberately empty: the source of the object libraries whose generated files are compiled
// elsewhere or not needed (see velto_qml_module in VeltoQml.cmake).
