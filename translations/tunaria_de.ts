<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>Alarms</name>
    <message>
        <source>%1 %2, %3</source>
        <translation>%1 %2, %3</translation>
    </message>
    <message>
        <source>%1 %2, %3s, %4</source>
        <translation>%1 %2, %3s, %4</translation>
    </message>
    <message>
        <source>%1 %2, %3, %4</source>
        <translation>%1 %2, %3, %4</translation>
    </message>
    <message>
        <source>AM</source>
        <translation>vorm.</translation>
    </message>
    <message>
        <source>PM</source>
        <translation>nachm.</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>Sonntag</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>Montag</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>Dienstag</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>Mittwoch</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>Donnerstag</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>Freitag</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>Samstag</translation>
    </message>
    <message>
        <source>Daily</source>
        <translation>Täglich</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>Wöchentlich</translation>
    </message>
    <message>
        <source>Invalid Hour Value!</source>
        <translation>Ungültige Stunde!</translation>
    </message>
    <message>
        <source>Invalid Minute Value!</source>
        <translation>Ungültige Minute!</translation>
    </message>
    <message>
        <source>Invalid File Name!</source>
        <translation>Ungültiger Dateiname!</translation>
    </message>
    <message>
        <source>Alarm already exists!</source>
        <translation>Dieser Wecker existiert bereits!</translation>
    </message>
    <message>
        <source>There is room for 100 alarms. Delete an alarm before adding another.</source>
        <translation>Es gibt Platz für 100 Wecker. Löschen Sie einen, bevor Sie einen weiteren hinzufügen.</translation>
    </message>
    <message>
        <source>Choose 1 to 1440 minutes.</source>
        <translation>Wählen Sie 1 bis 1440 Minuten.</translation>
    </message>
    <message>
        <source>Choose a fade of 0 to 600 seconds.</source>
        <translation>Wählen Sie eine Blende von 0 bis 600 Sekunden.</translation>
    </message>
</context>
<context>
    <name>Codepages</name>
    <message>
        <source>Western (Windows-1252)</source>
        <translation>Westeuropäisch (Windows-1252)</translation>
    </message>
    <message>
        <source>Central European (Windows-1250)</source>
        <translation>Mitteleuropäisch (Windows-1250)</translation>
    </message>
    <message>
        <source>Cyrillic (Windows-1251)</source>
        <translation>Kyrillisch (Windows-1251)</translation>
    </message>
    <message>
        <source>Greek (Windows-1253)</source>
        <translation>Griechisch (Windows-1253)</translation>
    </message>
    <message>
        <source>Turkish (Windows-1254)</source>
        <translation>Türkisch (Windows-1254)</translation>
    </message>
    <message>
        <source>Hebrew (Windows-1255)</source>
        <translation>Hebräisch (Windows-1255)</translation>
    </message>
    <message>
        <source>Arabic (Windows-1256)</source>
        <translation>Arabisch (Windows-1256)</translation>
    </message>
    <message>
        <source>Baltic (Windows-1257)</source>
        <translation>Baltisch (Windows-1257)</translation>
    </message>
    <message>
        <source>Japanese (Shift_JIS)</source>
        <translation>Japanisch (Shift_JIS)</translation>
    </message>
    <message>
        <source>Simplified Chinese (GBK)</source>
        <translation>Chinesisch, vereinfacht (GBK)</translation>
    </message>
    <message>
        <source>Traditional Chinese (Big5)</source>
        <translation>Chinesisch, traditionell (Big5)</translation>
    </message>
    <message>
        <source>Korean (EUC-KR)</source>
        <translation>Koreanisch (EUC-KR)</translation>
    </message>
</context>
<context>
    <name>InfoPanel</name>
    <message>
        <source>No ID3 Tag Information</source>
        <translation>Keine ID3-Tag-Informationen</translation>
    </message>
    <message>
        <source>File Size: %1 bytes</source>
        <translation>Dateigröße: %1 Byte</translation>
    </message>
</context>
<context>
    <name>Playback</name>
    <message>
        <source>Stopped</source>
        <translation>Angehalten</translation>
    </message>
    <message>
        <source>Track Time: 0:00</source>
        <translation>Titeldauer: 0:00</translation>
    </message>
    <message>
        <source>Playlist Time: 00:00</source>
        <translation>Listendauer: 00:00</translation>
    </message>
    <message>
        <source>Playing... </source>
        <translation>Wiedergabe... </translation>
    </message>
    <message>
        <source>Paused... </source>
        <translation>Pause... </translation>
    </message>
    <message>
        <source>Playing...</source>
        <translation>Wiedergabe...</translation>
    </message>
    <message>
        <source>Paused...</source>
        <translation>Pause...</translation>
    </message>
    <message>
        <source>Finished playing.</source>
        <translation>Wiedergabe beendet.</translation>
    </message>
    <message>
        <source>Finished Playing.</source>
        <translation>Wiedergabe beendet.</translation>
    </message>
    <message>
        <source>%1 kBps</source>
        <translation>%1 kBit/s</translation>
    </message>
    <message>
        <source>Track Time: %1</source>
        <translation>Titeldauer: %1</translation>
    </message>
    <message>
        <source> Playlist Time: </source>
        <translation> Listendauer: </translation>
    </message>
    <message>
        <source>%1 (Track %2)</source>
        <translation>%1 (Titel %2)</translation>
    </message>
    <message>
        <source>File Size: 0 bytes</source>
        <translation>Dateigröße: 0 Byte</translation>
    </message>
</context>
<context>
    <name>Playlist</name>
    <message>
        <source>You cannot remove a file while it is playing!</source>
        <translation>Eine Datei kann während der Wiedergabe nicht entfernt werden!</translation>
    </message>
    <message>
        <source>Cannot open file </source>
        <translation>Datei kann nicht geöffnet werden: </translation>
    </message>
    <message>
        <source> Total Time: </source>
        <translation> Gesamtdauer: </translation>
    </message>
    <message>
        <source> Size: %1 bytes</source>
        <translation> Größe: %1 Byte</translation>
    </message>
    <message>
        <source> Track Time: </source>
        <translation> Titeldauer: </translation>
    </message>
    <message>
        <source> Playlist Total: 00:00</source>
        <translation> Listendauer: 00:00</translation>
    </message>
    <message>
        <source>Save Changes?</source>
        <translation>Änderungen speichern?</translation>
    </message>
    <message>
        <source>Do you want to save your changes?</source>
        <translation>Möchten Sie Ihre Änderungen speichern?</translation>
    </message>
    <message>
        <source>   Song Name</source>
        <translation>   Titel</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>Interpret</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Album</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>Bitrate</translation>
    </message>
    <message>
        <source>Genre</source>
        <translation>Genre</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Kommentar</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Jahr</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Dauer</translation>
    </message>
    <message>
        <source>Size (MB)</source>
        <translation>Größe (MB)</translation>
    </message>
    <message>
        <source>Current Playlist - </source>
        <translation>Aktuelle Wiedergabeliste - </translation>
    </message>
    <message>
        <source>Current Playlist - Untitled</source>
        <translation>Aktuelle Wiedergabeliste - Unbenannt</translation>
    </message>
    <message>
        <source>Cannot create file </source>
        <translation>Datei kann nicht angelegt werden: </translation>
    </message>
    <message>
        <source>Cannot write file </source>
        <translation>Datei kann nicht geschrieben werden: </translation>
    </message>
</context>
<context>
    <name>Rename</name>
    <message>
        <source>Please type the new name of the file.</source>
        <translation>Bitte geben Sie den neuen Namen der Datei ein.</translation>
    </message>
    <message>
        <source>A file name cannot contain &quot;/&quot;: a file is renamed within its folder.</source>
        <translation>Ein Dateiname darf kein &quot;/&quot; enthalten: Eine Datei wird in ihrem Ordner umbenannt.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a file name.</source>
        <translation>&quot;%1&quot; ist kein Dateiname.</translation>
    </message>
</context>
<context>
    <name>Session</name>
    <message>
        <source>WinPlay3 Playlist Files (*.m3u)|*.m3u</source>
        <translation>WinPlay3-Wiedergabelisten (*.m3u)|*.m3u</translation>
    </message>
    <message>
        <source>M3U8 Playlist Files (*.m3u8)|*.m3u8</source>
        <translation>M3U8-Wiedergabelisten (*.m3u8)|*.m3u8</translation>
    </message>
    <message>
        <source>WinPlay3 Playlist Files (*.m3u)|*.m3u;*.m3u8</source>
        <translation>WinPlay3-Wiedergabelisten (*.m3u)|*.m3u;*.m3u8</translation>
    </message>
    <message>
        <source>museArc Playlist (*.pls)|*.pls</source>
        <translation>museArc-Wiedergabeliste (*.pls)|*.pls</translation>
    </message>
    <message>
        <source>HTML File (*.html)|*.html</source>
        <translation>HTML-Datei (*.html)|*.html</translation>
    </message>
    <message>
        <source>Load a Playlist</source>
        <translation>Wiedergabeliste laden</translation>
    </message>
    <message>
        <source>Import a museArc Playlist...</source>
        <translation>museArc-Wiedergabeliste importieren...</translation>
    </message>
    <message>
        <source>Save a playlist</source>
        <translation>Wiedergabeliste speichern</translation>
    </message>
    <message>
        <source>Export to museArc Playlist...</source>
        <translation>Als museArc-Wiedergabeliste exportieren...</translation>
    </message>
    <message>
        <source>Export to HTML...</source>
        <translation>Als HTML exportieren...</translation>
    </message>
    <message>
        <source>Cannot open file %1</source>
        <translation>Datei %1 kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Are you SURE you want to delete %1?</source>
        <translation>Möchten Sie %1 WIRKLICH löschen?</translation>
    </message>
    <message>
        <source>Delete File...</source>
        <translation>Datei löschen...</translation>
    </message>
    <message>
        <source>Tunaria cannot open %1: it is no MP3 file, M3U or PLS playlist, or folder.</source>
        <translation>Tunaria kann %1 nicht öffnen: Es ist weder eine MP3-Datei noch eine M3U- oder PLS-Wiedergabeliste oder ein Ordner.</translation>
    </message>
    <message>
        <source>No duplicate rows</source>
        <translation>Keine doppelten Zeilen</translation>
    </message>
    <message>
        <source>%n duplicate row removed</source>
        <translation>%n doppelte Zeile entfernt</translation>
    </message>
    <message>
        <source>%n duplicate rows removed</source>
        <translation>%n doppelte Zeilen entfernt</translation>
    </message>
    <message>
        <source>No missing files</source>
        <translation>Keine fehlenden Dateien</translation>
    </message>
    <message>
        <source>%n row of a missing file removed</source>
        <translation>%n Zeile einer fehlenden Datei entfernt</translation>
    </message>
    <message>
        <source>%n rows of missing files removed</source>
        <translation>%n Zeilen fehlender Dateien entfernt</translation>
    </message>
    <message>
        <source>Sleep in %1 min</source>
        <translation>Schlaf in %1 Min.</translation>
    </message>
    <message>
        <source>Sleep: fading out</source>
        <translation>Schlaf: Ausblenden</translation>
    </message>
</context>
<context>
    <name>TAbout</name>
    <message>
        <source>About Tunaria</source>
        <translation>Über Tunaria</translation>
    </message>
    <message>
        <source>Version 0.91 Beta</source>
        <translation>Version 0.91 Beta</translation>
    </message>
    <message>
        <source>Compiled May 6th, 1997</source>
        <translation>Erstellt am 6. Mai 1997</translation>
    </message>
    <message>
        <source>E-Mail:</source>
        <translation>E-Mail:</translation>
    </message>
    <message>
        <source> WWW:</source>
        <translation> WWW:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>TAlarms</name>
    <message>
        <source>Open a File...</source>
        <translation>Datei öffnen...</translation>
    </message>
    <message>
        <source>Playlist Files (*.m3u)|*.m3u|MP3 Files (*.mp3)|*.mp3</source>
        <translation>Wiedergabelisten (*.m3u)|*.m3u|MP3-Dateien (*.mp3)|*.mp3</translation>
    </message>
    <message>
        <source>Alarm Setup</source>
        <translation>Wecker einrichten</translation>
    </message>
    <message>
        <source>Alarm Information:</source>
        <translation>Weckerdaten:</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>Zeit:</translation>
    </message>
    <message>
        <source>Day:</source>
        <translation>Tag:</translation>
    </message>
    <message>
        <source>Frequency:</source>
        <translation>Häufigkeit:</translation>
    </message>
    <message>
        <source>File to Play:</source>
        <translation>Abzuspielende Datei:</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Durchsuchen...</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Ändern</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Alarms</source>
        <translation>Alarme</translation>
    </message>
</context>
<context>
    <name>TConsole</name>
    <message>
        <source>Tunaria Console</source>
        <translation>Tunaria-Konsole</translation>
    </message>
    <message>
        <source>Play the track</source>
        <translation>Titel abspielen</translation>
    </message>
    <message>
        <source>Pause the current track</source>
        <translation>Aktuellen Titel anhalten</translation>
    </message>
    <message>
        <source>Stop the current track</source>
        <translation>Aktuellen Titel stoppen</translation>
    </message>
    <message>
        <source>Go back one track</source>
        <translation>Einen Titel zurück</translation>
    </message>
    <message>
        <source>Skip ahead one track</source>
        <translation>Einen Titel weiter</translation>
    </message>
    <message>
        <source>Open the Main Window</source>
        <translation>Hauptfenster öffnen</translation>
    </message>
    <message>
        <source>Playlist Time:  00:00</source>
        <translation>Listendauer:  00:00</translation>
    </message>
    <message>
        <source>Track Time:  0:00</source>
        <translation>Titeldauer:  0:00</translation>
    </message>
    <message>
        <source>Track</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Lautstärke</translation>
    </message>
</context>
<context>
    <name>TFindBar</name>
    <message>
        <source>Find:</source>
        <translation>Suchen:</translation>
    </message>
    <message>
        <source>Find Previous (Shift+F3)</source>
        <translation>Vorherigen suchen (Umschalt+F3)</translation>
    </message>
    <message>
        <source>Find Next (F3)</source>
        <translation>Nächsten suchen (F3)</translation>
    </message>
    <message>
        <source>Close (Esc)</source>
        <translation>Schließen (Esc)</translation>
    </message>
    <message>
        <source>No matches</source>
        <translation>Keine Treffer</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
</context>
<context>
    <name>TLibraryFolders</name>
    <message>
        <source>Library Folders</source>
        <translation>Ordner der Bibliothek</translation>
    </message>
    <message>
        <source>The library holds every MP3 file of these folders:</source>
        <translation>Die Bibliothek enthält jede MP3-Datei dieser Ordner:</translation>
    </message>
    <message>
        <source>Add...</source>
        <translation>Hinzufügen...</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Watch the folders for changes</source>
        <translation>Ordner auf Änderungen überwachen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Add a Folder to the Library</source>
        <translation>Ordner zur Bibliothek hinzufügen</translation>
    </message>
    <message>
        <source>A folder whose name holds a line end cannot be kept in the library.</source>
        <translation>Ein Ordner, dessen Name einen Zeilenumbruch enthält, kann nicht in der Bibliothek stehen.</translation>
    </message>
</context>
<context>
    <name>TLibraryItemModel</name>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>Interpret</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Album</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Jahr</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Dauer</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
</context>
<context>
    <name>TLibraryTab</name>
    <message>
        <source>Search the library</source>
        <translation>Bibliothek durchsuchen</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>Einlesen</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Abspielen</translation>
    </message>
    <message>
        <source>Add to Playlist</source>
        <translation>Zur Wiedergabeliste hinzufügen</translation>
    </message>
    <message>
        <source>The library is not open yet.</source>
        <translation>Die Bibliothek ist noch nicht geöffnet.</translation>
    </message>
    <message>
        <source>1 track in the library</source>
        <translation>1 Titel in der Bibliothek</translation>
    </message>
    <message numerus="yes">
        <source>%Ln tracks in the library</source>
        <translation>
            <numerusform>%Ln Titel in der Bibliothek</numerusform>
            <numerusform>%Ln Titel in der Bibliothek</numerusform>
        </translation>
    </message>
    <message>
        <source>No track matches</source>
        <translation>Kein Titel passt</translation>
    </message>
    <message>
        <source>1 track matches</source>
        <translation>1 Titel passt</translation>
    </message>
    <message numerus="yes">
        <source>%Ln tracks match</source>
        <translation>
            <numerusform>%Ln Titel passt</numerusform>
            <numerusform>%Ln Titel passen</numerusform>
        </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Looking for files: %1 found</source>
        <translation>Suche nach Dateien: %1 gefunden</translation>
    </message>
    <message>
        <source>Reading %1 of %2 new or changed files</source>
        <translation>Lese %1 von %2 neuen oder geänderten Dateien</translation>
    </message>
    <message>
        <source>%1 added, %2 changed, %3 removed, %4 skipped</source>
        <translation>%1 hinzugefügt, %2 geändert, %3 entfernt, %4 übersprungen</translation>
    </message>
    <message>
        <source>Scan cancelled: %1</source>
        <translation>Einlesen abgebrochen: %1</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>Bibliothek</translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>Unable to open MP3 file for read!</source>
        <translation>MP3-Datei kann nicht zum Lesen geöffnet werden!</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Tunaria v0.91 Beta</source>
        <translation>Tunaria v0.91 Beta</translation>
    </message>
    <message>
        <source> File Size: 0 bytes</source>
        <translation> Dateigröße: 0 Byte</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Neu</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>Ö&amp;ffnen...</translation>
    </message>
    <message>
        <source>&amp;Save Playlist</source>
        <translation>Wiedergabeliste &amp;speichern</translation>
    </message>
    <message>
        <source>Save Playlist As...</source>
        <translation>Wiedergabeliste speichern unter...</translation>
    </message>
    <message>
        <source>&amp;Import museArc Playlist...</source>
        <translation>museArc-Wiedergabeliste &amp;importieren...</translation>
    </message>
    <message>
        <source>Export to &amp;museArc Playlist...</source>
        <translation>Als &amp;museArc-Wiedergabeliste exportieren...</translation>
    </message>
    <message>
        <source>Export to &amp;HTML Table...</source>
        <translation>Als &amp;HTML-Tabelle exportieren...</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Remove Duplicates</source>
        <translation>Doppelte entfernen</translation>
    </message>
    <message>
        <source>Remove Missing Files</source>
        <translation>Fehlende Dateien entfernen</translation>
    </message>
    <message>
        <source>Find...</source>
        <translation>Suchen...</translation>
    </message>
    <message>
        <source>Find Next</source>
        <translation>Weitersuchen</translation>
    </message>
    <message>
        <source>Find Previous</source>
        <translation>Rückwärts suchen</translation>
    </message>
    <message>
        <source>Properties...</source>
        <translation>Eigenschaften...</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Optionen</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Einstellungen...</translation>
    </message>
    <message>
        <source>Edit Alarms...</source>
        <translation>Wecker bearbeiten...</translation>
    </message>
    <message>
        <source>&amp;WinPlay3</source>
        <translation>&amp;WinPlay3</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Abspielen</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Previous Track</source>
        <translation>Vorheriger Titel</translation>
    </message>
    <message>
        <source>Next Track</source>
        <translation>Nächster Titel</translation>
    </message>
    <message>
        <source>Sleep Timer...</source>
        <translation>Schlaftimer...</translation>
    </message>
    <message>
        <source>Show WinPlay3</source>
        <translation>WinPlay3 anzeigen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Readme.txt</source>
        <translation>Liesmich (Readme.txt)</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>Über...</translation>
    </message>
    <message>
        <source>Add to Playlist</source>
        <translation>Zur Wiedergabeliste hinzufügen</translation>
    </message>
    <message>
        <source>Delete File</source>
        <translation>Datei löschen</translation>
    </message>
    <message>
        <source>Rename File</source>
        <translation>Datei umbenennen</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Play Current Playlist</source>
        <translation>Aktuelle Wiedergabeliste abspielen</translation>
    </message>
    <message>
        <source>Remove From Playlist</source>
        <translation>Aus Wiedergabeliste entfernen</translation>
    </message>
    <message>
        <source>Shuffle Playlist</source>
        <translation>Wiedergabeliste mischen</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>Show Tunaria</source>
        <translation>Tunaria anzeigen</translation>
    </message>
    <message>
        <source>Show Console</source>
        <translation>Konsole anzeigen</translation>
    </message>
    <message>
        <source>Exit Tunaria</source>
        <translation>Tunaria beenden</translation>
    </message>
    <message>
        <source>Create a new Playlist</source>
        <translation>Neue Wiedergabeliste anlegen</translation>
    </message>
    <message>
        <source>Open an existing Playlist</source>
        <translation>Vorhandene Wiedergabeliste öffnen</translation>
    </message>
    <message>
        <source>Save this Playlist</source>
        <translation>Diese Wiedergabeliste speichern</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Open Alarms</source>
        <translation>Wecker öffnen</translation>
    </message>
    <message>
        <source>Refresh Playlist</source>
        <translation>Wiedergabeliste aktualisieren</translation>
    </message>
    <message>
        <source>Move Track Up</source>
        <translation>Titel nach oben</translation>
    </message>
    <message>
        <source>Move Track Down</source>
        <translation>Titel nach unten</translation>
    </message>
    <message>
        <source>Remove From List</source>
        <translation>Aus Liste entfernen</translation>
    </message>
    <message>
        <source>Repeat Play</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>About Tunaria...</source>
        <translation>Über Tunaria...</translation>
    </message>
    <message>
        <source>Volume:</source>
        <translation>Lautstärke:</translation>
    </message>
    <message>
        <source>Adjust Volume</source>
        <translation>Lautstärke einstellen</translation>
    </message>
    <message>
        <source>MP3 File Section:</source>
        <translation>MP3-Dateien:</translation>
    </message>
    <message>
        <source>Play Selected File</source>
        <translation>Gewählte Datei abspielen</translation>
    </message>
    <message>
        <source>Add File(s) to Playlist</source>
        <translation>Datei(en) zur Wiedergabeliste hinzufügen</translation>
    </message>
    <message>
        <source>Edit ID3 Tag Information</source>
        <translation>ID3-Tag bearbeiten</translation>
    </message>
    <message>
        <source>MP3 Information:</source>
        <translation>MP3-Informationen:</translation>
    </message>
    <message>
        <source>Song Name:</source>
        <translation>Titel:</translation>
    </message>
    <message>
        <source>Artist Name:</source>
        <translation>Interpret:</translation>
    </message>
    <message>
        <source>Album:</source>
        <translation>Album:</translation>
    </message>
    <message>
        <source>Genre:</source>
        <translation>Genre:</translation>
    </message>
    <message>
        <source>Year:</source>
        <translation>Jahr:</translation>
    </message>
    <message>
        <source>Comment:</source>
        <translation>Kommentar:</translation>
    </message>
    <message>
        <source>Bitrate:</source>
        <translation>Bitrate:</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>Bibliothek</translation>
    </message>
    <message>
        <source>Library Folders...</source>
        <translation>Ordner der Bibliothek...</translation>
    </message>
    <message>
        <source>Playlist</source>
        <translation>Wiedergabeliste</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
</context>
<context>
    <name>TPreferences</name>
    <message>
        <source>Tunaria Options/Setup</source>
        <translation>Tunaria-Optionen/Einrichtung</translation>
    </message>
    <message>
        <source>* Location of WinPlay3:</source>
        <translation>* Ort von WinPlay3:</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Durchsuchen...</translation>
    </message>
    <message>
        <source>General Tunaria Options:</source>
        <translation>Allgemeine Optionen:</translation>
    </message>
    <message>
        <source>Remember last Playlist</source>
        <translation>Letzte Wiedergabeliste merken</translation>
    </message>
    <message>
        <source>Show console during playback</source>
        <translation>Konsole beim Abspielen zeigen</translation>
    </message>
    <message>
        <source>Shut down WinPlay3 on exit</source>
        <translation>WinPlay3 beim Beenden schließen</translation>
    </message>
    <message>
        <source>Enable Alarms</source>
        <translation>Wecker aktivieren</translation>
    </message>
    <message>
        <source>Confirm file delete</source>
        <translation>Löschen bestätigen</translation>
    </message>
    <message>
        <source>On Double Click in the File Box:</source>
        <translation>Doppelklick in der Dateiliste:</translation>
    </message>
    <message>
        <source>Add File to Playlist</source>
        <translation>Zur Liste hinzufügen</translation>
    </message>
    <message>
        <source>Play File</source>
        <translation>Datei abspielen</translation>
    </message>
    <message>
        <source>On Double Click in the List Box:</source>
        <translation>Doppelklick in der Wiedergabeliste:</translation>
    </message>
    <message>
        <source>Play Selected File</source>
        <translation>Gewählte Datei abspielen</translation>
    </message>
    <message>
        <source>Play Playlist</source>
        <translation>Liste abspielen</translation>
    </message>
    <message>
        <source>Save playlists with paths relative to the playlist</source>
        <translation>Wiedergabelisten mit Pfaden relativ zur Liste speichern</translation>
    </message>
    <message>
        <source>Write new tags as ID3v2.3</source>
        <translation>Neue Tags als ID3v2.3 schreiben</translation>
    </message>
    <message>
        <source>Also write ID3v1 tags</source>
        <translation>Auch ID3v1-Tags schreiben</translation>
    </message>
    <message>
        <source>Tag text that is not UTF-8 is</source>
        <translation>Tag-Text, der nicht UTF-8 ist, ist</translation>
    </message>
    <message>
        <source>Fade in alarms over</source>
        <translation>Wecker einblenden über</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>Sekunden</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Sprache:</translation>
    </message>
    <message>
        <source>System</source>
        <translation>System</translation>
    </message>
    <message>
        <source>A new language applies when Tunaria next starts.</source>
        <translation>Eine neue Sprache gilt ab dem nächsten Start von Tunaria.</translation>
    </message>
    <message>
        <source>* This program requires WinPlay3 v2.0</source>
        <translation>* Dieses Programm benötigt WinPlay3 v2.0</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Find WinPlay3</source>
        <translation>WinPlay3 suchen</translation>
    </message>
    <message>
        <source>WinPlay3 Executable|winplay3</source>
        <translation>WinPlay3-Programm|winplay3</translation>
    </message>
    <message>
        <source>Show a notification when a track starts</source>
        <translation>Eine Benachrichtigung zeigen, wenn ein Titel beginnt</translation>
    </message>
</context>
<context>
    <name>TProperties</name>
    <message>
        <source>MP3 Properties...</source>
        <translation>MP3-Eigenschaften...</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>Typ:</translation>
    </message>
    <message>
        <source>MP3 File</source>
        <translation>MP3-Datei</translation>
    </message>
    <message>
        <source>Location:</source>
        <translation>Ort:</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>Größe:</translation>
    </message>
    <message>
        <source>Bitrate:</source>
        <translation>Bitrate:</translation>
    </message>
    <message>
        <source>Song Name:</source>
        <translation>Titel:</translation>
    </message>
    <message>
        <source>Artist:</source>
        <translation>Interpret:</translation>
    </message>
    <message>
        <source>Album:</source>
        <translation>Album:</translation>
    </message>
    <message>
        <source>Album Artist:</source>
        <translation>Albuminterpret:</translation>
    </message>
    <message>
        <source>Year:</source>
        <translation>Jahr:</translation>
    </message>
    <message>
        <source>Track:</source>
        <translation>Titel:</translation>
    </message>
    <message>
        <source>Disc:</source>
        <translation>CD:</translation>
    </message>
    <message>
        <source>Genre:</source>
        <translation>Genre:</translation>
    </message>
    <message>
        <source>Comments:</source>
        <translation>Kommentare:</translation>
    </message>
    <message>
        <source>Picture:</source>
        <translation>Bild:</translation>
    </message>
    <message>
        <source>Set Picture...</source>
        <translation>Bild festlegen...</translation>
    </message>
    <message>
        <source>Remove Picture</source>
        <translation>Bild entfernen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>%1, %2 bytes</source>
        <translation>%1, %2 Byte</translation>
    </message>
    <message>
        <source>No picture</source>
        <translation>Kein Bild</translation>
    </message>
    <message>
        <source>Set Picture</source>
        <translation>Bild festlegen</translation>
    </message>
    <message>
        <source>Images (*.jpg *.jpeg *.png *.gif *.webp *.bmp);;All files (*)</source>
        <translation>Bilder (*.jpg *.jpeg *.png *.gif *.webp *.bmp);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Unable to read the picture %1: %2.</source>
        <translation>Das Bild %1 kann nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>The picture %1 is no JPEG, PNG, GIF, WebP or BMP image.</source>
        <translation>Das Bild %1 ist kein JPEG-, PNG-, GIF-, WebP- oder BMP-Bild.</translation>
    </message>
    <message>
        <source>Unable to open MP3 file for write!
</source>
        <translation>MP3-Datei kann nicht zum Schreiben geöffnet werden!
</translation>
    </message>
</context>
<context>
    <name>TRename</name>
    <message>
        <source>Rename File...</source>
        <translation>Datei umbenennen...</translation>
    </message>
    <message>
        <source>File Name:</source>
        <translation>Dateiname:</translation>
    </message>
    <message>
        <source>Rename To:</source>
        <translation>Umbenennen in:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
</context>
<context>
    <name>TSleepDialog</name>
    <message>
        <source>The music stops in 1 minute.</source>
        <translation>Die Musik endet in 1 Minute.</translation>
    </message>
    <message numerus="yes">
        <source>The music stops in %n minutes.</source>
        <translation>
            <numerusform>Die Musik endet in %n Minute.</numerusform>
            <numerusform>Die Musik endet in %n Minuten.</numerusform>
        </translation>
    </message>
    <message>
        <source>The music is fading out.</source>
        <translation>Die Musik wird ausgeblendet.</translation>
    </message>
    <message>
        <source>No sleep timer is set.</source>
        <translation>Kein Schlaftimer gestellt.</translation>
    </message>
    <message>
        <source>Sleep Timer</source>
        <translation>Schlaftimer</translation>
    </message>
    <message>
        <source>Stop playing after</source>
        <translation>Wiedergabe enden nach</translation>
    </message>
    <message>
        <source>minutes</source>
        <translation>Minuten</translation>
    </message>
    <message>
        <source>Fade out over</source>
        <translation>Ausblenden über</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>Sekunden</translation>
    </message>
    <message>
        <source>Turn Off Timer</source>
        <translation>Timer ausschalten</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>TSplash</name>
    <message>
        <source>Compiled May 6, 1997</source>
        <translation>Erstellt am 6. Mai 1997</translation>
    </message>
</context>
<context>
    <name>TStatusBar</name>
    <message>
        <source>%v of %m</source>
        <translation>%v von %m</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Stop loading (Esc)</source>
        <translation>Laden abbrechen (Esc)</translation>
    </message>
</context>
<context>
    <name>TagEditor</name>
    <message>
        <source>%1MB (%2 bytes)</source>
        <translation>%1 MB (%2 Byte)</translation>
    </message>
    <message>
        <source>%1 kBit</source>
        <translation>%1 kBit</translation>
    </message>
    <message numerus="yes">
        <source>%n files</source>
        <translation>
            <numerusform>%n Datei</numerusform>
            <numerusform>%n Dateien</numerusform>
        </translation>
    </message>
    <message>
        <source>(several values)</source>
        <translation>(mehrere Werte)</translation>
    </message>
</context>
<context>
    <name>TagWriter</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
</context>
</TS>
