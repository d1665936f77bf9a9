<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>Alarms</name>
    <message>
        <source>%1 %2, %3</source>
        <translation>%1 %2, %3</translation>
    </message>
    <message>
        <source>%1 %2, %3s, %4</source>
        <translation>%1 %2, los %3, %4</translation>
    </message>
    <message>
        <source>%1 %2, %3, %4</source>
        <translation>%1 %2, %3, %4</translation>
    </message>
    <message>
        <source>AM</source>
        <translation>a. m.</translation>
    </message>
    <message>
        <source>PM</source>
        <translation>p. m.</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>domingo</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>lunes</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>martes</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>miércoles</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>jueves</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>viernes</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>sábado</translation>
    </message>
    <message>
        <source>Daily</source>
        <translation>Diaria</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>Semanal</translation>
    </message>
    <message>
        <source>Invalid Hour Value!</source>
        <translation>¡Hora no válida!</translation>
    </message>
    <message>
        <source>Invalid Minute Value!</source>
        <translation>¡Minuto no válido!</translation>
    </message>
    <message>
        <source>Invalid File Name!</source>
        <translation>¡Nombre de archivo no válido!</translation>
    </message>
    <message>
        <source>Alarm already exists!</source>
        <translation>¡La alarma ya existe!</translation>
    </message>
    <message>
        <source>There is room for 100 alarms. Delete an alarm before adding another.</source>
        <translation>Hay sitio para 100 alarmas. Elimine una antes de añadir otra.</translation>
    </message>
    <message>
        <source>Choose 1 to 1440 minutes.</source>
        <translation>Elija de 1 a 1440 minutos.</translation>
    </message>
    <message>
        <source>Choose a fade of 0 to 600 seconds.</source>
        <translation>Elija un fundido de 0 a 600 segundos.</translation>
    </message>
</context>
<context>
    <name>Codepages</name>
    <message>
        <source>Western (Windows-1252)</source>
        <translation>Occidental (Windows-1252)</translation>
    </message>
    <message>
        <source>Central European (Windows-1250)</source>
        <translation>Centroeuropeo (Windows-1250)</translation>
    </message>
    <message>
        <source>Cyrillic (Windows-1251)</source>
        <translation>Cirílico (Windows-1251)</translation>
    </message>
    <message>
        <source>Greek (Windows-1253)</source>
        <translation>Griego (Windows-1253)</translation>
    </message>
    <message>
        <source>Turkish (Windows-1254)</source>
        <translation>Turco (Windows-1254)</translation>
    </message>
    <message>
        <source>Hebrew (Windows-1255)</source>
        <translation>Hebreo (Windows-1255)</translation>
    </message>
    <message>
        <source>Arabic (Windows-1256)</source>
        <translation>Árabe (Windows-1256)</translation>
    </message>
    <message>
        <source>Baltic (Windows-1257)</source>
        <translation>Báltico (Windows-1257)</translation>
    </message>
    <message>
        <source>Japanese (Shift_JIS)</source>
        <translation>Japonés (Shift_JIS)</translation>
    </message>
    <message>
        <source>Simplified Chinese (GBK)</source>
        <translation>Chino simplificado (GBK)</translation>
    </message>
    <message>
        <source>Traditional Chinese (Big5)</source>
        <translation>Chino tradicional (Big5)</translation>
    </message>
    <message>
        <source>Korean (EUC-KR)</source>
        <translation>Coreano (EUC-KR)</translation>
    </message>
</context>
<context>
    <name>InfoPanel</name>
    <message>
        <source>No ID3 Tag Information</source>
        <translation>Sin información de etiqueta ID3</translation>
    </message>
    <message>
        <source>File Size: %1 bytes</source>
        <translation>Tamaño: %1 bytes</translation>
    </message>
</context>
<context>
    <name>Playback</name>
    <message>
        <source>Stopped</source>
        <translation>Detenido</translation>
    </message>
    <message>
        <source>Track Time: 0:00</source>
        <translation>Duración: 0:00</translation>
    </message>
    <message>
        <source>Playlist Time: 00:00</source>
        <translation>Duración lista: 00:00</translation>
    </message>
    <message>
        <source>Playing... </source>
        <translation>Reproduciendo... </translation>
    </message>
    <message>
        <source>Paused... </source>
        <translation>En pausa... </translation>
    </message>
    <message>
        <source>Playing...</source>
        <translation>Reproduciendo...</translation>
    </message>
    <message>
        <source>Paused...</source>
        <translation>En pausa...</translation>
    </message>
    <message>
        <source>Finished playing.</source>
        <translation>Reproducción terminada.</translation>
    </message>
    <message>
        <source>Finished Playing.</source>
        <translation>Reproducción terminada.</translation>
    </message>
    <message>
        <source>%1 kBps</source>
        <translation>%1 kbps</translation>
    </message>
    <message>
        <source>Track Time: %1</source>
        <translation>Duración: %1</translation>
    </message>
    <message>
        <source> Playlist Time: </source>
        <translation> Duración lista: </translation>
    </message>
    <message>
        <source>%1 (Track %2)</source>
        <translation>%1 (pista %2)</translation>
    </message>
    <message>
        <source>File Size: 0 bytes</source>
        <translation>Tamaño: 0 bytes</translation>
    </message>
</context>
<context>
    <name>Playlist</name>
    <message>
        <source>You cannot remove a file while it is playing!</source>
        <translation>¡No se puede quitar un archivo mientras se reproduce!</translation>
    </message>
    <message>
        <source>Cannot open file </source>
        <translation>No se puede abrir el archivo </translation>
    </message>
    <message>
        <source> Total Time: </source>
        <translation> Duración total: </translation>
    </message>
    <message>
        <source> Size: %1 bytes</source>
        <translation> Tamaño: %1 bytes</translation>
    </message>
    <message>
        <source> Track Time: </source>
        <translation> Duración: </translation>
    </message>
    <message>
        <source> Playlist Total: 00:00</source>
        <translation> Total lista: 00:00</translation>
    </message>
    <message>
        <source>Save Changes?</source>
        <translation>¿Guardar los cambios?</translation>
    </message>
    <message>
        <source>Do you want to save your changes?</source>
        <translation>¿Desea guardar los cambios?</translation>
    </message>
    <message>
        <source>   Song Name</source>
        <translation>   Título</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>Artista</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Álbum</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>Tasa de bits</translation>
    </message>
    <message>
        <source>Genre</source>
        <translation>Género</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Comentario</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Año</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Duración</translation>
    </message>
    <message>
        <source>Size (MB)</source>
        <translation>Tamaño (MB)</translation>
    </message>
    <message>
        <source>Current Playlist - </source>
        <translation>Lista actual - </translation>
    </message>
    <message>
        <source>Current Playlist - Untitled</source>
        <translation>Lista actual - Sin título</translation>
    </message>
    <message>
        <source>Cannot create file </source>
        <translation>No se puede crear el archivo </translation>
    </message>
    <message>
        <source>Cannot write file </source>
        <translation>No se puede escribir el archivo </translation>
    </message>
</context>
<context>
    <name>Rename</name>
    <message>
        <source>Please type the new name of the file.</source>
        <translation>Escriba el nuevo nombre del archivo.</translation>
    </message>
    <message>
        <source>A file name cannot contain &quot;/&quot;: a file is renamed within its folder.</source>
        <translation>Un nombre de archivo no puede contener &quot;/&quot;: el archivo se renombra dentro de su carpeta.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a file name.</source>
        <translation>&quot;%1&quot; no es un nombre de archivo.</translation>
    </message>
</context>
<context>
    <name>Session</name>
    <message>
        <source>WinPlay3 Playlist Files (*.m3u)|*.m3u</source>
        <translation>Listas de WinPlay3 (*.m3u)|*.m3u</translation>
    </message>
    <message>
        <source>M3U8 Playlist Files (*.m3u8)|*.m3u8</source>
        <translation>Listas M3U8 (*.m3u8)|*.m3u8</translation>
    </message>
    <message>
        <source>WinPlay3 Playlist Files (*.m3u)|*.m3u;*.m3u8</source>
        <translation>Listas de WinPlay3 (*.m3u)|*.m3u;*.m3u8</translation>
    </message>
    <message>
        <source>museArc Playlist (*.pls)|*.pls</source>
        <translation>Lista de museArc (*.pls)|*.pls</translation>
    </message>
    <message>
        <source>HTML File (*.html)|*.html</source>
        <translation>Archivo HTML (*.html)|*.html</translation>
    </message>
    <message>
        <source>Load a Playlist</source>
        <translation>Cargar una lista</translation>
    </message>
    <message>
        <source>Import a museArc Playlist...</source>
        <translation>Importar una lista de museArc...</translation>
    </message>
    <message>
        <source>Save a playlist</source>
        <translation>Guardar una lista</translation>
    </message>
    <message>
        <source>Export to museArc Playlist...</source>
        <translation>Exportar a lista de museArc...</translation>
    </message>
    <message>
        <source>Export to HTML...</source>
        <translation>Exportar a HTML...</translation>
    </message>
    <message>
        <source>Cannot open file %1</source>
        <translation>No se puede abrir el archivo %1</translation>
    </message>
    <message>
        <source>Are you SURE you want to delete %1?</source>
        <translation>¿Seguro que desea ELIMINAR %1?</translation>
    </message>
    <message>
        <source>Delete File...</source>
        <translation>Eliminar archivo...</translation>
    </message>
    <message>
        <source>Tunaria cannot open %1: it is no MP3 file, M3U or PLS playlist, or folder.</source>
        <translation>Tunaria no puede abrir %1: no es un archivo MP3, una lista M3U o PLS ni una carpeta.</translation>
    </message>
    <message>
        <source>No duplicate rows</source>
        <translation>No hay filas duplicadas</translation>
    </message>
    <message>
        <source>%n duplicate row removed</source>
        <translation>%n fila duplicada eliminada</translation>
    </message>
    <message>
        <source>%n duplicate rows removed</source>
        <translation>%n filas duplicadas eliminadas</translation>
    </message>
    <message>
        <source>No missing files</source>
        <translation>No faltan archivos</translation>
    </message>
    <message>
        <source>%n row of a missing file removed</source>
        <translation>%n fila de un archivo que falta eliminada</translation>
    </message>
    <message>
        <source>%n rows of missing files removed</source>
        <translation>%n filas de archivos que faltan eliminadas</translation>
    </message>
    <message>
        <source>Sleep in %1 min</source>
        <translation>Dormir en %1 min</translation>
    </message>
    <message>
        <source>Sleep: fading out</source>
        <translation>Dormir: fundido</translation>
    </message>
</context>
<context>
    <name>TAbout</name>
    <message>
        <source>About Tunaria</source>
        <translation>Acerca de Tunaria</translation>
    </message>
    <message>
        <source>Version 0.91 Beta</source>
        <translation>Versión 0.91 beta</translation>
    </message>
    <message>
        <source>Compiled May 6th, 1997</source>
        <translation>Compilado el 6 de mayo de 1997</translation>
    </message>
    <message>
        <source>E-Mail:</source>
        <translation>Correo:</translation>
    </message>
    <message>
        <source> WWW:</source>
        <translation> Web:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>TAlarms</name>
    <message>
        <source>Open a File...</source>
        <translation>Abrir un archivo...</translation>
    </message>
    <message>
        <source>Playlist Files (*.m3u)|*.m3u|MP3 Files (*.mp3)|*.mp3</source>
        <translation>Listas (*.m3u)|*.m3u|Archivos MP3 (*.mp3)|*.mp3</translation>
    </message>
    <message>
        <source>Alarm Setup</source>
        <translation>Configurar alarmas</translation>
    </message>
    <message>
        <source>Alarm Information:</source>
        <translation>Datos de la alarma:</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>Hora:</translation>
    </message>
    <message>
        <source>Day:</source>
        <translation>Día:</translation>
    </message>
    <message>
        <source>Frequency:</source>
        <translation>Frecuencia:</translation>
    </message>
    <message>
        <source>File to Play:</source>
        <translation>Archivo a reproducir:</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Examinar...</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Añadir</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Actualizar</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Alarms</source>
        <translation>Alarmas</translation>
    </message>
</context>
<context>
    <name>TConsole</name>
    <message>
        <source>Tunaria Console</source>
        <translation>Consola de Tunaria</translation>
    </message>
    <message>
        <source>Play the track</source>
        <translation>Reproducir la pista</translation>
    </message>
    <message>
        <source>Pause the current track</source>
        <translation>Pausar la pista actual</translation>
    </message>
    <message>
        <source>Stop the current track</source>
        <translation>Detener la pista actual</translation>
    </message>
    <message>
        <source>Go back one track</source>
        <translation>Retroceder una pista</translation>
    </message>
    <message>
        <source>Skip ahead one track</source>
        <translation>Avanzar una pista</translation>
    </message>
    <message>
        <source>Open the Main Window</source>
        <translation>Abrir la ventana principal</translation>
    </message>
    <message>
        <source>Playlist Time:  00:00</source>
        <translation>Duración lista:  00:00</translation>
    </message>
    <message>
        <source>Track Time:  0:00</source>
        <translation>Duración:  0:00</translation>
    </message>
    <message>
        <source>Track</source>
        <translation>Pista</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volumen</translation>
    </message>
</context>
<context>
    <name>TFindBar</name>
    <message>
        <source>Find:</source>
        <translation>Buscar:</translation>
    </message>
    <message>
        <source>Find Previous (Shift+F3)</source>
        <translation>Buscar anterior (Mayús+F3)</translation>
    </message>
    <message>
        <source>Find Next (F3)</source>
        <translation>Buscar siguiente (F3)</translation>
    </message>
    <message>
        <source>Close (Esc)</source>
        <translation>Cerrar (Esc)</translation>
    </message>
    <message>
        <source>No matches</source>
        <translation>Sin coincidencias</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 de %2</translation>
    </message>
</context>
<context>
    <name>TLibraryFolders</name>
    <message>
        <source>Library Folders</source>
        <translation>Carpetas de la biblioteca</translation>
    </message>
    <message>
        <source>The library holds every MP3 file of these folders:</source>
        <translation>La biblioteca contiene todos los archivos MP3 de estas carpetas:</translation>
    </message>
    <message>
        <source>Add...</source>
        <translation>Añadir...</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>Watch the folders for changes</source>
        <translation>Vigilar los cambios en las carpetas</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Add a Folder to the Library</source>
        <translation>Añadir una carpeta a la biblioteca</translation>
    </message>
    <message>
        <source>A folder whose name holds a line end cannot be kept in the library.</source>
        <translation>Una carpeta cuyo nombre contiene un salto de línea no puede estar en la biblioteca.</translation>
    </message>
</context>
<context>
    <name>TLibraryItemModel</name>
    <message>
        <source>Title</source>
        <translation>Título</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>Artista</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Álbum</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Año</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Duración</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Archivo</translation>
    </message>
</context>
<context>
    <name>TLibraryTab</name>
    <message>
        <source>Search the library</source>
        <translation>Buscar en la biblioteca</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>Examinar</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Reproducir</translation>
    </message>
    <message>
        <source>Add to Playlist</source>
        <translation>Añadir a la lista de reproducción</translation>
    </message>
    <message>
        <source>The library is not open yet.</source>
        <translation>La biblioteca aún no está abierta.</translation>
    </message>
    <message>
        <source>1 track in the library</source>
        <translation>1 pista en la biblioteca</translation>
    </message>
    <message numerus="yes">
        <source>%Ln tracks in the library</source>
        <translation>
            <numerusform>%Ln pista en la biblioteca</numerusform>
            <numerusform>%Ln pistas en la biblioteca</numerusform>
        </translation>
    </message>
    <message>
        <source>No track matches</source>
        <translation>Ninguna pista coincide</translation>
    </message>
    <message>
        <source>1 track matches</source>
        <translation>1 pista coincide</translation>
    </message>
    <message numerus="yes">
        <source>%Ln tracks match</source>
        <translation>
            <numerusform>%Ln pista coincide</numerusform>
            <numerusform>%Ln pistas coinciden</numerusform>
        </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Looking for files: %1 found</source>
        <translation>Buscando archivos: %1 encontrados</translation>
    </message>
    <message>
        <source>Reading %1 of %2 new or changed files</source>
        <translation>Leyendo %1 de %2 archivos nuevos o cambiados</translation>
    </message>
    <message>
        <source>%1 added, %2 changed, %3 removed, %4 skipped</source>
        <translation>%1 añadidos, %2 cambiados, %3 quitados, %4 omitidos</translation>
    </message>
    <message>
        <source>Scan cancelled: %1</source>
        <translation>Examen cancelado: %1</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>Biblioteca</translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>Unable to open MP3 file for read!</source>
        <translation>¡No se puede abrir el archivo MP3 para leerlo!</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Tunaria v0.91 Beta</source>
        <translation>Tunaria v0.91 beta</translation>
    </message>
    <message>
        <source> File Size: 0 bytes</source>
        <translation> Tamaño: 0 bytes</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Archivo</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Nuevo</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Abrir...</translation>
    </message>
    <message>
        <source>&amp;Save Playlist</source>
        <translation>&amp;Guardar lista</translation>
    </message>
    <message>
        <source>Save Playlist As...</source>
        <translation>Guardar lista como...</translation>
    </message>
    <message>
        <source>&amp;Import museArc Playlist...</source>
        <translation>&amp;Importar lista de museArc...</translation>
    </message>
    <message>
        <source>Export to &amp;museArc Playlist...</source>
        <translation>Exportar a lista de &amp;museArc...</translation>
    </message>
    <message>
        <source>Export to &amp;HTML Table...</source>
        <translation>Exportar a tabla &amp;HTML...</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Edición</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Añadir</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>Remove Duplicates</source>
        <translation>Quitar duplicados</translation>
    </message>
    <message>
        <source>Remove Missing Files</source>
        <translation>Quitar archivos que faltan</translation>
    </message>
    <message>
        <source>Find...</source>
        <translation>Buscar...</translation>
    </message>
    <message>
        <source>Find Next</source>
        <translation>Buscar siguiente</translation>
    </message>
    <message>
        <source>Find Previous</source>
        <translation>Buscar anterior</translation>
    </message>
    <message>
        <source>Properties...</source>
        <translation>Propiedades...</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Opciones</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Preferencias...</translation>
    </message>
    <message>
        <source>Edit Alarms...</source>
        <translation>Editar alarmas...</translation>
    </message>
    <message>
        <source>&amp;WinPlay3</source>
        <translation>&amp;WinPlay3</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Reproducir</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausa</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>Previous Track</source>
        <translation>Pista anterior</translation>
    </message>
    <message>
        <source>Next Track</source>
        <translation>Pista siguiente</translation>
    </message>
    <message>
        <source>Sleep Timer...</source>
        <translation>Temporizador...</translation>
    </message>
    <message>
        <source>Show WinPlay3</source>
        <translation>Mostrar WinPlay3</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>A&amp;yuda</translation>
    </message>
    <message>
        <source>Readme.txt</source>
        <translation>Léame (Readme.txt)</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>Acerca de...</translation>
    </message>
    <message>
        <source>Add to Playlist</source>
        <translation>Añadir a la lista</translation>
    </message>
    <message>
        <source>Delete File</source>
        <translation>Eliminar archivo</translation>
    </message>
    <message>
        <source>Rename File</source>
        <translation>Renombrar archivo</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualizar</translation>
    </message>
    <message>
        <source>Play Current Playlist</source>
        <translation>Reproducir la lista actual</translation>
    </message>
    <message>
        <source>Remove From Playlist</source>
        <translation>Quitar de la lista</translation>
    </message>
    <message>
        <source>Shuffle Playlist</source>
        <translation>Mezclar la lista</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>Subir</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Bajar</translation>
    </message>
    <message>
        <source>Show Tunaria</source>
        <translation>Mostrar Tunaria</translation>
    </message>
    <message>
        <source>Show Console</source>
        <translation>Mostrar la consola</translation>
    </message>
    <message>
        <source>Exit Tunaria</source>
        <translation>Salir de Tunaria</translation>
    </message>
    <message>
        <source>Create a new Playlist</source>
        <translation>Crear una lista nueva</translation>
    </message>
    <message>
        <source>Open an existing Playlist</source>
        <translation>Abrir una lista existente</translation>
    </message>
    <message>
        <source>Save this Playlist</source>
        <translation>Guardar esta lista</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferencias</translation>
    </message>
    <message>
        <source>Open Alarms</source>
        <translation>Abrir alarmas</translation>
    </message>
    <message>
        <source>Refresh Playlist</source>
        <translation>Actualizar la lista</translation>
    </message>
    <message>
        <source>Move Track Up</source>
        <translation>Subir la pista</translation>
    </message>
    <message>
        <source>Move Track Down</source>
        <translation>Bajar la pista</translation>
    </message>
    <message>
        <source>Remove From List</source>
        <translation>Quitar de la lista</translation>
    </message>
    <message>
        <source>Repeat Play</source>
        <translation>Repetir</translation>
    </message>
    <message>
        <source>About Tunaria...</source>
        <translation>Acerca de Tunaria...</translation>
    </message>
    <message>
        <source>Volume:</source>
        <translation>Volumen:</translation>
    </message>
    <message>
        <source>Adjust Volume</source>
        <translation>Ajustar el volumen</translation>
    </message>
    <message>
        <source>MP3 File Section:</source>
        <translation>Archivos MP3:</translation>
    </message>
    <message>
        <source>Play Selected File</source>
        <translation>Reproducir el archivo elegido</translation>
    </message>
    <message>
        <source>Add File(s) to Playlist</source>
        <translation>Añadir archivo(s) a la lista</translation>
    </message>
    <message>
        <source>Edit ID3 Tag Information</source>
        <translation>Editar la etiqueta ID3</translation>
    </message>
    <message>
        <source>MP3 Information:</source>
        <translation>Información MP3:</translation>
    </message>
    <message>
        <source>Song Name:</source>
        <translation>Título:</translation>
    </message>
    <message>
        <source>Artist Name:</source>
        <translation>Artista:</translation>
    </message>
    <message>
        <source>Album:</source>
        <translation>Álbum:</translation>
    </message>
    <message>
        <source>Genre:</source>
        <translation>Género:</translation>
    </message>
    <message>
        <source>Year:</source>
        <translation>Año:</translation>
    </message>
    <message>
        <source>Comment:</source>
        <translation>Comentario:</translation>
    </message>
    <message>
        <source>Bitrate:</source>
        <translation>Tasa de bits:</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>Biblioteca</translation>
    </message>
    <message>
        <source>Library Folders...</source>
        <translation>Carpetas de la biblioteca...</translation>
    </message>
    <message>
        <source>Playlist</source>
        <translation>Lista de reproducción</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Carpetas</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Archivos</translation>
    </message>
</context>
<context>
    <name>TPreferences</name>
    <message>
        <source>Tunaria Options/Setup</source>
        <translation>Opciones/Configuración de Tunaria</translation>
    </message>
    <message>
        <source>* Location of WinPlay3:</source>
        <translation>* Ubicación de WinPlay3:</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Examinar...</translation>
    </message>
    <message>
        <source>General Tunaria Options:</source>
        <translation>Opciones generales:</translation>
    </message>
    <message>
        <source>Remember last Playlist</source>
        <translation>Recordar la última lista</translation>
    </message>
    <message>
        <source>Show console during playback</source>
        <translation>Consola al reproducir</translation>
    </message>
    <message>
        <source>Shut down WinPlay3 on exit</source>
        <translation>Cerrar WinPlay3 al salir</translation>
    </message>
    <message>
        <source>Enable Alarms</source>
        <translation>Activar alarmas</translation>
    </message>
    <message>
        <source>Confirm file delete</source>
        <translation>Confirmar al eliminar</translation>
    </message>
    <message>
        <source>On Double Click in the File Box:</source>
        <translation>Doble clic en los archivos:</translation>
    </message>
    <message>
        <source>Add File to Playlist</source>
        <translation>Añadir a la lista</translation>
    </message>
    <message>
        <source>Play File</source>
        <translation>Reproducir</translation>
    </message>
    <message>
        <source>On Double Click in the List Box:</source>
        <translation>Doble clic en la lista:</translation>
    </message>
    <message>
        <source>Play Selected File</source>
        <translation>Reproducir el elegido</translation>
    </message>
    <message>
        <source>Play Playlist</source>
        <translation>Reproducir la lista</translation>
    </message>
    <message>
        <source>Save playlists with paths relative to the playlist</source>
        <translation>Guardar las listas con rutas relativas a la lista</translation>
    </message>
    <message>
        <source>Write new tags as ID3v2.3</source>
        <translation>Escribir etiquetas como ID3v2.3</translation>
    </message>
    <message>
        <source>Also write ID3v1 tags</source>
        <translation>Escribir también ID3v1</translation>
    </message>
    <message>
        <source>Tag text that is not UTF-8 is</source>
        <translation>El texto de etiqueta no UTF-8 está en</translation>
    </message>
    <message>
        <source>Fade in alarms over</source>
        <translation>Fundido de entrada de alarmas en</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>segundos</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Idioma:</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Sistema</translation>
    </message>
    <message>
        <source>A new language applies when Tunaria next starts.</source>
        <translation>Un idioma nuevo se aplica la próxima vez que se inicie Tunaria.</translation>
    </message>
    <message>
        <source>* This program requires WinPlay3 v2.0</source>
        <translation>* Este programa necesita WinPlay3 v2.0</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Find WinPlay3</source>
        <translation>Buscar WinPlay3</translation>
    </message>
    <message>
        <source>WinPlay3 Executable|winplay3</source>
        <translation>Programa WinPlay3|winplay3</translation>
    </message>
    <message>
        <source>Show a notification when a track starts</source>
        <translation>Mostrar una notificación cuando empieza una pista</translation>
    </message>
</context>
<context>
    <name>TProperties</name>
    <message>
        <source>MP3 Properties...</source>
        <translation>Propiedades MP3...</translation>
    </message>
    <message>
        <source>General</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>Tipo:</translation>
    </message>
    <message>
        <source>MP3 File</source>
        <translation>Archivo MP3</translation>
    </message>
    <message>
        <source>Location:</source>
        <translation>Ubicación:</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>Tamaño:</translation>
    </message>
    <message>
        <source>Bitrate:</source>
        <translation>Tasa de bits:</translation>
    </message>
    <message>
        <source>Song Name:</source>
        <translation>Título:</translation>
    </message>
    <message>
        <source>Artist:</source>
        <translation>Artista:</translation>
    </message>
    <message>
        <source>Album:</source>
        <translation>Álbum:</translation>
    </message>
    <message>
        <source>Album Artist:</source>
        <translation>Artista del álbum:</translation>
    </message>
    <message>
        <source>Year:</source>
        <translation>Año:</translation>
    </message>
    <message>
        <source>Track:</source>
        <translation>Pista:</translation>
    </message>
    <message>
        <source>Disc:</source>
        <translation>Disco:</translation>
    </message>
    <message>
        <source>Genre:</source>
        <translation>Género:</translation>
    </message>
    <message>
        <source>Comments:</source>
        <translation>Comentarios:</translation>
    </message>
    <message>
        <source>Picture:</source>
        <translation>Imagen:</translation>
    </message>
    <message>
        <source>Set Picture...</source>
        <translation>Elegir imagen...</translation>
    </message>
    <message>
        <source>Remove Picture</source>
        <translation>Quitar imagen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>%1, %2 bytes</source>
        <translation>%1, %2 bytes</translation>
    </message>
    <message>
        <source>No picture</source>
        <translation>Sin imagen</translation>
    </message>
    <message>
        <source>Set Picture</source>
        <translation>Elegir imagen</translation>
    </message>
    <message>
        <source>Images (*.jpg *.jpeg *.png *.gif *.webp *.bmp);;All files (*)</source>
        <translation>Imágenes (*.jpg *.jpeg *.png *.gif *.webp *.bmp);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source>Unable to read the picture %1: %2.</source>
        <translation>No se puede leer la imagen %1: %2.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>The picture %1 is no JPEG, PNG, GIF, WebP or BMP image.</source>
        <translation>La imagen %1 no es JPEG, PNG, GIF, WebP ni BMP.</translation>
    </message>
    <message>
        <source>Unable to open MP3 file for write!
</source>
        <translation>¡No se puede abrir el archivo MP3 para escribir!
</translation>
    </message>
</context>
<context>
    <name>TRename</name>
    <message>
        <source>Rename File...</source>
        <translation>Renombrar archivo...</translation>
    </message>
    <message>
        <source>File Name:</source>
        <translation>Nombre de archivo:</translation>
    </message>
    <message>
        <source>Rename To:</source>
        <translation>Nuevo nombre:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>TSleepDialog</name>
    <message>
        <source>The music stops in 1 minute.</source>
        <translation>La música se detiene en 1 minuto.</translation>
    </message>
    <message numerus="yes">
        <source>The music stops in %n minutes.</source>
        <translation>
            <numerusform>La música se detiene en %n minuto.</numerusform>
            <numerusform>La música se detiene en %n minutos.</numerusform>
        </translation>
    </message>
    <message>
        <source>The music is fading out.</source>
        <translation>La música se está desvaneciendo.</translation>
    </message>
    <message>
        <source>No sleep timer is set.</source>
        <translation>No hay temporizador.</translation>
    </message>
    <message>
        <source>Sleep Timer</source>
        <translation>Temporizador</translation>
    </message>
    <message>
        <source>Stop playing after</source>
        <translation>Detener tras</translation>
    </message>
    <message>
        <source>minutes</source>
        <translation>minutos</translation>
    </message>
    <message>
        <source>Fade out over</source>
        <translation>Fundido de salida en</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>segundos</translation>
    </message>
    <message>
        <source>Turn Off Timer</source>
        <translation>Apagar temporizador</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>TSplash</name>
    <message>
        <source>Compiled May 6, 1997</source>
        <translation>Compilado el 6 de mayo de 1997</translation>
    </message>
</context>
<context>
    <name>TStatusBar</name>
    <message>
        <source>%v of %m</source>
        <translation>%v de %m</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Stop loading (Esc)</source>
        <translation>Detener la carga (Esc)</translation>
    </message>
</context>
<context>
    <name>TagEditor</name>
    <message>
        <source>%1MB (%2 bytes)</source>
        <translation>%1 MB (%2 bytes)</translation>
    </message>
    <message>
        <source>%1 kBit</source>
        <translation>%1 kbit</translation>
    </message>
    <message numerus="yes">
        <source>%n files</source>
        <translation>
            <numerusform>%n archivo</numerusform>
            <numerusform>%n archivos</numerusform>
        </translation>
    </message>
    <message>
        <source>(several values)</source>
        <translation>(varios valores)</translation>
    </message>
</context>
<context>
    <name>TagWriter</name>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
</context>
</TS>
