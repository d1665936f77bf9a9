<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>Alarms</name>
    <message>
        <source>%1 %2, %3</source>
        <translation>%1 %2, %3</translation>
    </message>
    <message>
        <source>%1 %2, %3s, %4</source>
        <translation>%1 %2, les %3s, %4</translation>
    </message>
    <message>
        <source>%1 %2, %3, %4</source>
        <translation>%1 %2, %3, %4</translation>
    </message>
    <message>
        <source>AM</source>
        <translation>AM</translation>
    </message>
    <message>
        <source>PM</source>
        <translation>PM</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>dimanche</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>lundi</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>mardi</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>mercredi</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>jeudi</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>vendredi</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>samedi</translation>
    </message>
    <message>
        <source>Daily</source>
        <translation>Quotidienne</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>Hebdomadaire</translation>
    </message>
    <message>
        <source>Invalid Hour Value!</source>
        <translation>Heure non valide !</translation>
    </message>
    <message>
        <source>Invalid Minute Value!</source>
        <translation>Minute non valide !</translation>
    </message>
    <message>
        <source>Invalid File Name!</source>
        <translation>Nom de fichier non valide !</translation>
    </message>
    <message>
        <source>Alarm already exists!</source>
        <translation>Cette alarme existe déjà !</translation>
    </message>
    <message>
        <source>There is room for 100 alarms. Delete an alarm before adding another.</source>
        <translation>Il y a de la place pour 100 alarmes. Supprimez-en une avant d’en ajouter une autre.</translation>
    </message>
    <message>
        <source>Choose 1 to 1440 minutes.</source>
        <translation>Choisissez de 1 à 1440 minutes.</translation>
    </message>
    <message>
        <source>Choose a fade of 0 to 600 seconds.</source>
        <translation>Choisissez un fondu de 0 à 600 secondes.</translation>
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
        <translation>Europe centrale (Windows-1250)</translation>
    </message>
    <message>
        <source>Cyrillic (Windows-1251)</source>
        <translation>Cyrillique (Windows-1251)</translation>
    </message>
    <message>
        <source>Greek (Windows-1253)</source>
        <translation>Grec (Windows-1253)</translation>
    </message>
    <message>
        <source>Turkish (Windows-1254)</source>
        <translation>Turc (Windows-1254)</translation>
    </message>
    <message>
        <source>Hebrew (Windows-1255)</source>
        <translation>Hébreu (Windows-1255)</translation>
    </message>
    <message>
        <source>Arabic (Windows-1256)</source>
        <translation>Arabe (Windows-1256)</translation>
    </message>
    <message>
        <source>Baltic (Windows-1257)</source>
        <translation>Balte (Windows-1257)</translation>
    </message>
    <message>
        <source>Japanese (Shift_JIS)</source>
        <translation>Japonais (Shift_JIS)</translation>
    </message>
    <message>
        <source>Simplified Chinese (GBK)</source>
        <translation>Chinois simplifié (GBK)</translation>
    </message>
    <message>
        <source>Traditional Chinese (Big5)</source>
        <translation>Chinois traditionnel (Big5)</translation>
    </message>
    <message>
        <source>Korean (EUC-KR)</source>
        <translation>Coréen (EUC-KR)</translation>
    </message>
</context>
<context>
    <name>InfoPanel</name>
    <message>
        <source>No ID3 Tag Information</source>
        <translation>Aucune information de tag ID3</translation>
    </message>
    <message>
        <source>File Size: %1 bytes</source>
        <translation>Taille : %1 octets</translation>
    </message>
</context>
<context>
    <name>Playback</name>
    <message>
        <source>Stopped</source>
        <translation>Arrêté</translation>
    </message>
    <message>
        <source>Track Time: 0:00</source>
        <translation>Durée : 0:00</translation>
    </message>
    <message>
        <source>Playlist Time: 00:00</source>
        <translation>Durée liste : 00:00</translation>
    </message>
    <message>
        <source>Playing... </source>
        <translation>Lecture... </translation>
    </message>
    <message>
        <source>Paused... </source>
        <translation>En pause... </translation>
    </message>
    <message>
        <source>Playing...</source>
        <translation>Lecture...</translation>
    </message>
    <message>
        <source>Paused...</source>
        <translation>En pause...</translation>
    </message>
    <message>
        <source>Finished playing.</source>
        <translation>Lecture terminée.</translation>
    </message>
    <message>
        <source>Finished Playing.</source>
        <translation>Lecture terminée.</translation>
    </message>
    <message>
        <source>%1 kBps</source>
        <translation>%1 kbit/s</translation>
    </message>
    <message>
        <source>Track Time: %1</source>
        <translation>Durée : %1</translation>
    </message>
    <message>
        <source> Playlist Time: </source>
        <translation> Durée liste : </translation>
    </message>
    <message>
        <source>%1 (Track %2)</source>
        <translation>%1 (piste %2)</translation>
    </message>
    <message>
        <source>File Size: 0 bytes</source>
        <translation>Taille : 0 octet</translation>
    </message>
</context>
<context>
    <name>Playlist</name>
    <message>
        <source>You cannot remove a file while it is playing!</source>
        <translation>Impossible de retirer un fichier en cours de lecture !</translation>
    </message>
    <message>
        <source>Cannot open file </source>
        <translation>Impossible d’ouvrir le fichier </translation>
    </message>
    <message>
        <source> Total Time: </source>
        <translation> Durée totale : </translation>
    </message>
    <message>
        <source> Size: %1 bytes</source>
        <translation> Taille : %1 octets</translation>
    </message>
    <message>
        <source> Track Time: </source>
        <translation> Durée : </translation>
    </message>
    <message>
        <source> Playlist Total: 00:00</source>
        <translation> Total liste : 00:00</translation>
    </message>
    <message>
        <source>Save Changes?</source>
        <translation>Enregistrer les modifications ?</translation>
    </message>
    <message>
        <source>Do you want to save your changes?</source>
        <translation>Voulez-vous enregistrer vos modifications ?</translation>
    </message>
    <message>
        <source>   Song Name</source>
        <translation>   Titre</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>Artiste</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Album</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>Débit</translation>
    </message>
    <message>
        <source>Genre</source>
        <translation>Genre</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Commentaire</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Année</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Durée</translation>
    </message>
    <message>
        <source>Size (MB)</source>
        <translation>Taille (Mo)</translation>
    </message>
    <message>
        <source>Current Playlist - </source>
        <translation>Liste de lecture - </translation>
    </message>
    <message>
        <source>Current Playlist - Untitled</source>
        <translation>Liste de lecture - Sans titre</translation>
    </message>
    <message>
        <source>Cannot create file </source>
        <translation>Impossible de créer le fichier </translation>
    </message>
    <message>
        <source>Cannot write file </source>
        <translation>Impossible d’écrire le fichier </translation>
    </message>
</context>
<context>
    <name>Rename</name>
    <message>
        <source>Please type the new name of the file.</source>
        <translation>Saisissez le nouveau nom du fichier.</translation>
    </message>
    <message>
        <source>A file name cannot contain &quot;/&quot;: a file is renamed within its folder.</source>
        <translation>Un nom de fichier ne peut pas contenir « / » : un fichier est renommé dans son dossier.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a file name.</source>
        <translation>« %1 » n’est pas un nom de fichier.</translation>
    </message>
</context>
<context>
    <name>Session</name>
    <message>
        <source>WinPlay3 Playlist Files (*.m3u)|*.m3u</source>
        <translation>Listes de lecture WinPlay3 (*.m3u)|*.m3u</translation>
    </message>
    <message>
        <source>M3U8 Playlist Files (*.m3u8)|*.m3u8</source>
        <translation>Listes de lecture M3U8 (*.m3u8)|*.m3u8</translation>
    </message>
    <message>
        <source>WinPlay3 Playlist Files (*.m3u)|*.m3u;*.m3u8</source>
        <translation>Listes de lecture WinPlay3 (*.m3u)|*.m3u;*.m3u8</translation>
    </message>
    <message>
        <source>museArc Playlist (*.pls)|*.pls</source>
        <translation>Liste de lecture museArc (*.pls)|*.pls</translation>
    </message>
    <message>
        <source>HTML File (*.html)|*.html</source>
        <translation>Fichier HTML (*.html)|*.html</translation>
    </message>
    <message>
        <source>Load a Playlist</source>
        <translation>Charger une liste de lecture</translation>
    </message>
    <message>
        <source>Import a museArc Playlist...</source>
        <translation>Importer une liste museArc...</translation>
    </message>
    <message>
        <source>Save a playlist</source>
        <translation>Enregistrer une liste de lecture</translation>
    </message>
    <message>
        <source>Export to museArc Playlist...</source>
        <translation>Exporter en liste museArc...</translation>
    </message>
    <message>
        <source>Export to HTML...</source>
        <translation>Exporter en HTML...</translation>
    </message>
    <message>
        <source>Cannot open file %1</source>
        <translation>Impossible d’ouvrir le fichier %1</translation>
    </message>
    <message>
        <source>Are you SURE you want to delete %1?</source>
        <translation>Voulez-vous VRAIMENT supprimer %1 ?</translation>
    </message>
    <message>
        <source>Delete File...</source>
        <translation>Supprimer le fichier...</translation>
    </message>
    <message>
        <source>Tunaria cannot open %1: it is no MP3 file, M3U or PLS playlist, or folder.</source>
        <translation>Tunaria ne peut pas ouvrir %1 : ce n’est ni un fichier MP3, ni une liste M3U ou PLS, ni un dossier.</translation>
    </message>
    <message>
        <source>No duplicate rows</source>
        <translation>Aucune ligne en double</translation>
    </message>
    <message>
        <source>%n duplicate row removed</source>
        <translation>%n ligne en double retirée</translation>
    </message>
    <message>
        <source>%n duplicate rows removed</source>
        <translation>%n lignes en double retirées</translation>
    </message>
    <message>
        <source>No missing files</source>
        <translation>Aucun fichier manquant</translation>
    </message>
    <message>
        <source>%n row of a missing file removed</source>
        <translation>%n ligne d’un fichier manquant retirée</translation>
    </message>
    <message>
        <source>%n rows of missing files removed</source>
        <translation>%n lignes de fichiers manquants retirées</translation>
    </message>
    <message>
        <source>Sleep in %1 min</source>
        <translation>Veille dans %1 min</translation>
    </message>
    <message>
        <source>Sleep: fading out</source>
        <translation>Veille : fondu</translation>
    </message>
</context>
<context>
    <name>TAbout</name>
    <message>
        <source>About Tunaria</source>
        <translation>À propos de Tunaria</translation>
    </message>
    <message>
        <source>Version 0.91 Beta</source>
        <translation>Version 0.91 bêta</translation>
    </message>
    <message>
        <source>Compiled May 6th, 1997</source>
        <translation>Compilé le 6 mai 1997</translation>
    </message>
    <message>
        <source>E-Mail:</source>
        <translation>E-mail :</translation>
    </message>
    <message>
        <source> WWW:</source>
        <translation> Web :</translation>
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
        <translation>Ouvrir un fichier...</translation>
    </message>
    <message>
        <source>Playlist Files (*.m3u)|*.m3u|MP3 Files (*.mp3)|*.mp3</source>
        <translation>Listes de lecture (*.m3u)|*.m3u|Fichiers MP3 (*.mp3)|*.mp3</translation>
    </message>
    <message>
        <source>Alarm Setup</source>
        <translation>Réglage des alarmes</translation>
    </message>
    <message>
        <source>Alarm Information:</source>
        <translation>Alarme :</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>Heure :</translation>
    </message>
    <message>
        <source>Day:</source>
        <translation>Jour :</translation>
    </message>
    <message>
        <source>Frequency:</source>
        <translation>Fréquence :</translation>
    </message>
    <message>
        <source>File to Play:</source>
        <translation>Fichier à lire :</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Parcourir...</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Alarms</source>
        <translation>Alarmes</translation>
    </message>
</context>
<context>
    <name>TConsole</name>
    <message>
        <source>Tunaria Console</source>
        <translation>Console Tunaria</translation>
    </message>
    <message>
        <source>Play the track</source>
        <translation>Lire la piste</translation>
    </message>
    <message>
        <source>Pause the current track</source>
        <translation>Mettre la piste en pause</translation>
    </message>
    <message>
        <source>Stop the current track</source>
        <translation>Arrêter la piste</translation>
    </message>
    <message>
        <source>Go back one track</source>
        <translation>Piste précédente</translation>
    </message>
    <message>
        <source>Skip ahead one track</source>
        <translation>Piste suivante</translation>
    </message>
    <message>
        <source>Open the Main Window</source>
        <translation>Ouvrir la fenêtre principale</translation>
    </message>
    <message>
        <source>Playlist Time:  00:00</source>
        <translation>Durée liste :  00:00</translation>
    </message>
    <message>
        <source>Track Time:  0:00</source>
        <translation>Durée :  0:00</translation>
    </message>
    <message>
        <source>Track</source>
        <translation>Piste</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volume</translation>
    </message>
</context>
<context>
    <name>TFindBar</name>
    <message>
        <source>Find:</source>
        <translation>Rechercher :</translation>
    </message>
    <message>
        <source>Find Previous (Shift+F3)</source>
        <translation>Rechercher le précédent (Maj+F3)</translation>
    </message>
    <message>
        <source>Find Next (F3)</source>
        <translation>Rechercher le suivant (F3)</translation>
    </message>
    <message>
        <source>Close (Esc)</source>
        <translation>Fermer (Échap)</translation>
    </message>
    <message>
        <source>No matches</source>
        <translation>Aucun résultat</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 sur %2</translation>
    </message>
</context>
<context>
    <name>TLibraryFolders</name>
    <message>
        <source>Library Folders</source>
        <translation>Dossiers de la bibliothèque</translation>
    </message>
    <message>
        <source>The library holds every MP3 file of these folders:</source>
        <translation>La bibliothèque contient chaque fichier MP3 de ces dossiers :</translation>
    </message>
    <message>
        <source>Add...</source>
        <translation>Ajouter...</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <source>Watch the folders for changes</source>
        <translation>Surveiller les changements dans les dossiers</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Add a Folder to the Library</source>
        <translation>Ajouter un dossier à la bibliothèque</translation>
    </message>
    <message>
        <source>A folder whose name holds a line end cannot be kept in the library.</source>
        <translation>Un dossier dont le nom contient une fin de ligne ne peut pas figurer dans la bibliothèque.</translation>
    </message>
</context>
<context>
    <name>TLibraryItemModel</name>
    <message>
        <source>Title</source>
        <translation>Titre</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>Artiste</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Album</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Année</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Durée</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
</context>
<context>
    <name>TLibraryTab</name>
    <message>
        <source>Search the library</source>
        <translation>Rechercher dans la bibliothèque</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>Analyser</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Lire</translation>
    </message>
    <message>
        <source>Add to Playlist</source>
        <translation>Ajouter à la liste de lecture</translation>
    </message>
    <message>
        <source>The library is not open yet.</source>
        <translation>La bibliothèque n&apos;est pas encore ouverte.</translation>
    </message>
    <message>
        <source>1 track in the library</source>
        <translation>1 piste dans la bibliothèque</translation>
    </message>
    <message numerus="yes">
        <source>%Ln tracks in the library</source>
        <translation>
            <numerusform>%Ln piste dans la bibliothèque</numerusform>
            <numerusform>%Ln pistes dans la bibliothèque</numerusform>
        </translation>
    </message>
    <message>
        <source>No track matches</source>
        <translation>Aucune piste ne correspond</translation>
    </message>
    <message>
        <source>1 track matches</source>
        <translation>1 piste correspond</translation>
    </message>
    <message numerus="yes">
        <source>%Ln tracks match</source>
        <translation>
            <numerusform>%Ln piste correspond</numerusform>
            <numerusform>%Ln pistes correspondent</numerusform>
        </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Looking for files: %1 found</source>
        <translation>Recherche des fichiers : %1 trouvés</translation>
    </message>
    <message>
        <source>Reading %1 of %2 new or changed files</source>
        <translation>Lecture de %1 sur %2 fichiers nouveaux ou modifiés</translation>
    </message>
    <message>
        <source>%1 added, %2 changed, %3 removed, %4 skipped</source>
        <translation>%1 ajoutés, %2 modifiés, %3 retirés, %4 ignorés</translation>
    </message>
    <message>
        <source>Scan cancelled: %1</source>
        <translation>Analyse annulée : %1</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>Bibliothèque</translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>Unable to open MP3 file for read!</source>
        <translation>Impossible d’ouvrir le fichier MP3 en lecture !</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Tunaria v0.91 Beta</source>
        <translation>Tunaria v0.91 bêta</translation>
    </message>
    <message>
        <source> File Size: 0 bytes</source>
        <translation> Taille : 0 octet</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Nouveau</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Ouvrir...</translation>
    </message>
    <message>
        <source>&amp;Save Playlist</source>
        <translation>&amp;Enregistrer la liste</translation>
    </message>
    <message>
        <source>Save Playlist As...</source>
        <translation>Enregistrer la liste sous...</translation>
    </message>
    <message>
        <source>&amp;Import museArc Playlist...</source>
        <translation>&amp;Importer une liste museArc...</translation>
    </message>
    <message>
        <source>Export to &amp;museArc Playlist...</source>
        <translation>Exporter en liste &amp;museArc...</translation>
    </message>
    <message>
        <source>Export to &amp;HTML Table...</source>
        <translation>Exporter en tableau &amp;HTML...</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Édition</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <source>Remove Duplicates</source>
        <translation>Retirer les doublons</translation>
    </message>
    <message>
        <source>Remove Missing Files</source>
        <translation>Retirer les fichiers manquants</translation>
    </message>
    <message>
        <source>Find...</source>
        <translation>Rechercher...</translation>
    </message>
    <message>
        <source>Find Next</source>
        <translation>Rechercher le suivant</translation>
    </message>
    <message>
        <source>Find Previous</source>
        <translation>Rechercher le précédent</translation>
    </message>
    <message>
        <source>Properties...</source>
        <translation>Propriétés...</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Options</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Préférences...</translation>
    </message>
    <message>
        <source>Edit Alarms...</source>
        <translation>Modifier les alarmes...</translation>
    </message>
    <message>
        <source>&amp;WinPlay3</source>
        <translation>&amp;WinPlay3</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Lire</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Previous Track</source>
        <translation>Piste précédente</translation>
    </message>
    <message>
        <source>Next Track</source>
        <translation>Piste suivante</translation>
    </message>
    <message>
        <source>Sleep Timer...</source>
        <translation>Minuterie de veille...</translation>
    </message>
    <message>
        <source>Show WinPlay3</source>
        <translation>Afficher WinPlay3</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>Readme.txt</source>
        <translation>Lisez-moi (Readme.txt)</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>À propos...</translation>
    </message>
    <message>
        <source>Add to Playlist</source>
        <translation>Ajouter à la liste</translation>
    </message>
    <message>
        <source>Delete File</source>
        <translation>Supprimer le fichier</translation>
    </message>
    <message>
        <source>Rename File</source>
        <translation>Renommer le fichier</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>Play Current Playlist</source>
        <translation>Lire la liste actuelle</translation>
    </message>
    <message>
        <source>Remove From Playlist</source>
        <translation>Retirer de la liste</translation>
    </message>
    <message>
        <source>Shuffle Playlist</source>
        <translation>Mélanger la liste</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>Monter</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Descendre</translation>
    </message>
    <message>
        <source>Show Tunaria</source>
        <translation>Afficher Tunaria</translation>
    </message>
    <message>
        <source>Show Console</source>
        <translation>Afficher la console</translation>
    </message>
    <message>
        <source>Exit Tunaria</source>
        <translation>Quitter Tunaria</translation>
    </message>
    <message>
        <source>Create a new Playlist</source>
        <translation>Créer une liste de lecture</translation>
    </message>
    <message>
        <source>Open an existing Playlist</source>
        <translation>Ouvrir une liste existante</translation>
    </message>
    <message>
        <source>Save this Playlist</source>
        <translation>Enregistrer cette liste</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Préférences</translation>
    </message>
    <message>
        <source>Open Alarms</source>
        <translation>Ouvrir les alarmes</translation>
    </message>
    <message>
        <source>Refresh Playlist</source>
        <translation>Actualiser la liste</translation>
    </message>
    <message>
        <source>Move Track Up</source>
        <translation>Monter la piste</translation>
    </message>
    <message>
        <source>Move Track Down</source>
        <translation>Descendre la piste</translation>
    </message>
    <message>
        <source>Remove From List</source>
        <translation>Retirer de la liste</translation>
    </message>
    <message>
        <source>Repeat Play</source>
        <translation>Répéter</translation>
    </message>
    <message>
        <source>About Tunaria...</source>
        <translation>À propos de Tunaria...</translation>
    </message>
    <message>
        <source>Volume:</source>
        <translation>Volume :</translation>
    </message>
    <message>
        <source>Adjust Volume</source>
        <translation>Régler le volume</translation>
    </message>
    <message>
        <source>MP3 File Section:</source>
        <translation>Fichiers MP3 :</translation>
    </message>
    <message>
        <source>Play Selected File</source>
        <translation>Lire le fichier choisi</translation>
    </message>
    <message>
        <source>Add File(s) to Playlist</source>
        <translation>Ajouter le(s) fichier(s) à la liste</translation>
    </message>
    <message>
        <source>Edit ID3 Tag Information</source>
        <translation>Modifier le tag ID3</translation>
    </message>
    <message>
        <source>MP3 Information:</source>
        <translation>Informations MP3 :</translation>
    </message>
    <message>
        <source>Song Name:</source>
        <translation>Titre :</translation>
    </message>
    <message>
        <source>Artist Name:</source>
        <translation>Artiste :</translation>
    </message>
    <message>
        <source>Album:</source>
        <translation>Album :</translation>
    </message>
    <message>
        <source>Genre:</source>
        <translation>Genre :</translation>
    </message>
    <message>
        <source>Year:</source>
        <translation>Année :</translation>
    </message>
    <message>
        <source>Comment:</source>
        <translation>Commentaire :</translation>
    </message>
    <message>
        <source>Bitrate:</source>
        <translation>Débit :</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>Bibliothèque</translation>
    </message>
    <message>
        <source>Library Folders...</source>
        <translation>Dossiers de la bibliothèque...</translation>
    </message>
    <message>
        <source>Playlist</source>
        <translation>Liste de lecture</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Dossiers</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Fichiers</translation>
    </message>
</context>
<context>
    <name>TPreferences</name>
    <message>
        <source>Tunaria Options/Setup</source>
        <translation>Options/Configuration de Tunaria</translation>
    </message>
    <message>
        <source>* Location of WinPlay3:</source>
        <translation>* Emplacement de WinPlay3 :</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Parcourir...</translation>
    </message>
    <message>
        <source>General Tunaria Options:</source>
        <translation>Options générales :</translation>
    </message>
    <message>
        <source>Remember last Playlist</source>
        <translation>Mémoriser la dernière liste</translation>
    </message>
    <message>
        <source>Show console during playback</source>
        <translation>Console pendant la lecture</translation>
    </message>
    <message>
        <source>Shut down WinPlay3 on exit</source>
        <translation>Fermer WinPlay3 en quittant</translation>
    </message>
    <message>
        <source>Enable Alarms</source>
        <translation>Activer les alarmes</translation>
    </message>
    <message>
        <source>Confirm file delete</source>
        <translation>Confirmer la suppression</translation>
    </message>
    <message>
        <source>On Double Click in the File Box:</source>
        <translation>Double-clic dans les fichiers :</translation>
    </message>
    <message>
        <source>Add File to Playlist</source>
        <translation>Ajouter à la liste</translation>
    </message>
    <message>
        <source>Play File</source>
        <translation>Lire le fichier</translation>
    </message>
    <message>
        <source>On Double Click in the List Box:</source>
        <translation>Double-clic dans la liste :</translation>
    </message>
    <message>
        <source>Play Selected File</source>
        <translation>Lire le fichier choisi</translation>
    </message>
    <message>
        <source>Play Playlist</source>
        <translation>Lire la liste</translation>
    </message>
    <message>
        <source>Save playlists with paths relative to the playlist</source>
        <translation>Enregistrer les listes avec des chemins relatifs à la liste</translation>
    </message>
    <message>
        <source>Write new tags as ID3v2.3</source>
        <translation>Écrire les tags en ID3v2.3</translation>
    </message>
    <message>
        <source>Also write ID3v1 tags</source>
        <translation>Écrire aussi les tags ID3v1</translation>
    </message>
    <message>
        <source>Tag text that is not UTF-8 is</source>
        <translation>Le texte des tags hors UTF-8 est en</translation>
    </message>
    <message>
        <source>Fade in alarms over</source>
        <translation>Fondu d’entrée des alarmes sur</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>secondes</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Langue :</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Système</translation>
    </message>
    <message>
        <source>A new language applies when Tunaria next starts.</source>
        <translation>Une nouvelle langue s’applique au prochain démarrage de Tunaria.</translation>
    </message>
    <message>
        <source>* This program requires WinPlay3 v2.0</source>
        <translation>* Ce programme nécessite WinPlay3 v2.0</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Find WinPlay3</source>
        <translation>Rechercher WinPlay3</translation>
    </message>
    <message>
        <source>WinPlay3 Executable|winplay3</source>
        <translation>Programme WinPlay3|winplay3</translation>
    </message>
    <message>
        <source>Show a notification when a track starts</source>
        <translation>Afficher une notification au début de chaque piste</translation>
    </message>
</context>
<context>
    <name>TProperties</name>
    <message>
        <source>MP3 Properties...</source>
        <translation>Propriétés MP3...</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Général</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>Type :</translation>
    </message>
    <message>
        <source>MP3 File</source>
        <translation>Fichier MP3</translation>
    </message>
    <message>
        <source>Location:</source>
        <translation>Emplacement :</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>Taille :</translation>
    </message>
    <message>
        <source>Bitrate:</source>
        <translation>Débit :</translation>
    </message>
    <message>
        <source>Song Name:</source>
        <translation>Titre :</translation>
    </message>
    <message>
        <source>Artist:</source>
        <translation>Artiste :</translation>
    </message>
    <message>
        <source>Album:</source>
        <translation>Album :</translation>
    </message>
    <message>
        <source>Album Artist:</source>
        <translation>Artiste de l’album :</translation>
    </message>
    <message>
        <source>Year:</source>
        <translation>Année :</translation>
    </message>
    <message>
        <source>Track:</source>
        <translation>Piste :</translation>
    </message>
    <message>
        <source>Disc:</source>
        <translation>Disque :</translation>
    </message>
    <message>
        <source>Genre:</source>
        <translation>Genre :</translation>
    </message>
    <message>
        <source>Comments:</source>
        <translation>Commentaires :</translation>
    </message>
    <message>
        <source>Picture:</source>
        <translation>Image :</translation>
    </message>
    <message>
        <source>Set Picture...</source>
        <translation>Choisir l’image...</translation>
    </message>
    <message>
        <source>Remove Picture</source>
        <translation>Retirer l’image</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>%1, %2 bytes</source>
        <translation>%1, %2 octets</translation>
    </message>
    <message>
        <source>No picture</source>
        <translation>Aucune image</translation>
    </message>
    <message>
        <source>Set Picture</source>
        <translation>Choisir l’image</translation>
    </message>
    <message>
        <source>Images (*.jpg *.jpeg *.png *.gif *.webp *.bmp);;All files (*)</source>
        <translation>Images (*.jpg *.jpeg *.png *.gif *.webp *.bmp);;Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>Unable to read the picture %1: %2.</source>
        <translation>Impossible de lire l’image %1 : %2.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>The picture %1 is no JPEG, PNG, GIF, WebP or BMP image.</source>
        <translation>L’image %1 n’est pas au format JPEG, PNG, GIF, WebP ou BMP.</translation>
    </message>
    <message>
        <source>Unable to open MP3 file for write!
</source>
        <translation>Impossible d’ouvrir le fichier MP3 en écriture !
</translation>
    </message>
</context>
<context>
    <name>TRename</name>
    <message>
        <source>Rename File...</source>
        <translation>Renommer le fichier...</translation>
    </message>
    <message>
        <source>File Name:</source>
        <translation>Nom du fichier :</translation>
    </message>
    <message>
        <source>Rename To:</source>
        <translation>Nouveau nom :</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
</context>
<context>
    <name>TSleepDialog</name>
    <message>
        <source>The music stops in 1 minute.</source>
        <translation>La musique s’arrête dans 1 minute.</translation>
    </message>
    <message numerus="yes">
        <source>The music stops in %n minutes.</source>
        <translation>
            <numerusform>La musique s’arrête dans %n minute.</numerusform>
            <numerusform>La musique s’arrête dans %n minutes.</numerusform>
        </translation>
    </message>
    <message>
        <source>The music is fading out.</source>
        <translation>La musique s’estompe.</translation>
    </message>
    <message>
        <source>No sleep timer is set.</source>
        <translation>Aucune minuterie de veille.</translation>
    </message>
    <message>
        <source>Sleep Timer</source>
        <translation>Minuterie de veille</translation>
    </message>
    <message>
        <source>Stop playing after</source>
        <translation>Arrêter la lecture après</translation>
    </message>
    <message>
        <source>minutes</source>
        <translation>minutes</translation>
    </message>
    <message>
        <source>Fade out over</source>
        <translation>Fondu de sortie sur</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>secondes</translation>
    </message>
    <message>
        <source>Turn Off Timer</source>
        <translation>Désactiver</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>TSplash</name>
    <message>
        <source>Compiled May 6, 1997</source>
        <translation>Compilé le 6 mai 1997</translation>
    </message>
</context>
<context>
    <name>TStatusBar</name>
    <message>
        <source>%v of %m</source>
        <translation>%v sur %m</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Stop loading (Esc)</source>
        <translation>Arrêter le chargement (Échap)</translation>
    </message>
</context>
<context>
    <name>TagEditor</name>
    <message>
        <source>%1MB (%2 bytes)</source>
        <translation>%1 Mo (%2 octets)</translation>
    </message>
    <message>
        <source>%1 kBit</source>
        <translation>%1 kbit</translation>
    </message>
    <message numerus="yes">
        <source>%n files</source>
        <translation>
            <numerusform>%n fichier</numerusform>
            <numerusform>%n fichiers</numerusform>
        </translation>
    </message>
    <message>
        <source>(several values)</source>
        <translation>(plusieurs valeurs)</translation>
    </message>
</context>
<context>
    <name>TagWriter</name>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
</context>
</TS>
