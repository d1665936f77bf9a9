<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>Alarms</name>
    <message>
        <source>%1 %2, %3</source>
        <translation>%1 %2, %3</translation>
    </message>
    <message>
        <source>%1 %2, %3s, %4</source>
        <translation>%1 %2, по дням: %3, %4</translation>
    </message>
    <message>
        <source>%1 %2, %3, %4</source>
        <translation>%1 %2, %3, %4</translation>
    </message>
    <message>
        <source>AM</source>
        <translation>ДП</translation>
    </message>
    <message>
        <source>PM</source>
        <translation>ПП</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>воскресенье</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>понедельник</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>вторник</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>среда</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>четверг</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>пятница</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>суббота</translation>
    </message>
    <message>
        <source>Daily</source>
        <translation>Ежедневно</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>Еженедельно</translation>
    </message>
    <message>
        <source>Invalid Hour Value!</source>
        <translation>Недопустимое значение часа!</translation>
    </message>
    <message>
        <source>Invalid Minute Value!</source>
        <translation>Недопустимое значение минут!</translation>
    </message>
    <message>
        <source>Invalid File Name!</source>
        <translation>Недопустимое имя файла!</translation>
    </message>
    <message>
        <source>Alarm already exists!</source>
        <translation>Такой будильник уже есть!</translation>
    </message>
    <message>
        <source>There is room for 100 alarms. Delete an alarm before adding another.</source>
        <translation>Можно хранить не более 100 будильников. Удалите один, прежде чем добавить новый.</translation>
    </message>
    <message>
        <source>Choose 1 to 1440 minutes.</source>
        <translation>Укажите от 1 до 1440 минут.</translation>
    </message>
    <message>
        <source>Choose a fade of 0 to 600 seconds.</source>
        <translation>Укажите затухание от 0 до 600 секунд.</translation>
    </message>
</context>
<context>
    <name>Codepages</name>
    <message>
        <source>Western (Windows-1252)</source>
        <translation>Западноевропейская (Windows-1252)</translation>
    </message>
    <message>
        <source>Central European (Windows-1250)</source>
        <translation>Центральноевропейская (Windows-1250)</translation>
    </message>
    <message>
        <source>Cyrillic (Windows-1251)</source>
        <translation>Кириллица (Windows-1251)</translation>
    </message>
    <message>
        <source>Greek (Windows-1253)</source>
        <translation>Греческая (Windows-1253)</translation>
    </message>
    <message>
        <source>Turkish (Windows-1254)</source>
        <translation>Турецкая (Windows-1254)</translation>
    </message>
    <message>
        <source>Hebrew (Windows-1255)</source>
        <translation>Иврит (Windows-1255)</translation>
    </message>
    <message>
        <source>Arabic (Windows-1256)</source>
        <translation>Арабская (Windows-1256)</translation>
    </message>
    <message>
        <source>Baltic (Windows-1257)</source>
        <translation>Балтийская (Windows-1257)</translation>
    </message>
    <message>
        <source>Japanese (Shift_JIS)</source>
        <translation>Японская (Shift_JIS)</translation>
    </message>
    <message>
        <source>Simplified Chinese (GBK)</source>
        <translation>Китайская упрощённая (GBK)</translation>
    </message>
    <message>
        <source>Traditional Chinese (Big5)</source>
        <translation>Китайская традиционная (Big5)</translation>
    </message>
    <message>
        <source>Korean (EUC-KR)</source>
        <translation>Корейская (EUC-KR)</translation>
    </message>
</context>
<context>
    <name>InfoPanel</name>
    <message>
        <source>No ID3 Tag Information</source>
        <translation>Нет данных тега ID3</translation>
    </message>
    <message>
        <source>File Size: %1 bytes</source>
        <translation>Размер: %1 байт</translation>
    </message>
</context>
<context>
    <name>Playback</name>
    <message>
        <source>Stopped</source>
        <translation>Остановлено</translation>
    </message>
    <message>
        <source>Track Time: 0:00</source>
        <translation>Длительность: 0:00</translation>
    </message>
    <message>
        <source>Playlist Time: 00:00</source>
        <translation>Время списка: 00:00</translation>
    </message>
    <message>
        <source>Playing... </source>
        <translation>Воспроизведение... </translation>
    </message>
    <message>
        <source>Paused... </source>
        <translation>Пауза... </translation>
    </message>
    <message>
        <source>Playing...</source>
        <translation>Воспроизведение...</translation>
    </message>
    <message>
        <source>Paused...</source>
        <translation>Пауза...</translation>
    </message>
    <message>
        <source>Finished playing.</source>
        <translation>Воспроизведение завершено.</translation>
    </message>
    <message>
        <source>Finished Playing.</source>
        <translation>Воспроизведение завершено.</translation>
    </message>
    <message>
        <source>%1 kBps</source>
        <translation>%1 кбит/с</translation>
    </message>
    <message>
        <source>Track Time: %1</source>
        <translation>Длительность: %1</translation>
    </message>
    <message>
        <source> Playlist Time: </source>
        <translation> Время списка: </translation>
    </message>
    <message>
        <source>%1 (Track %2)</source>
        <translation>%1 (трек %2)</translation>
    </message>
    <message>
        <source>File Size: 0 bytes</source>
        <translation>Размер: 0 байт</translation>
    </message>
</context>
<context>
    <name>Playlist</name>
    <message>
        <source>You cannot remove a file while it is playing!</source>
        <translation>Нельзя удалить файл во время его воспроизведения!</translation>
    </message>
    <message>
        <source>Cannot open file </source>
        <translation>Не удаётся открыть файл </translation>
    </message>
    <message>
        <source> Total Time: </source>
        <translation> Общее время: </translation>
    </message>
    <message>
        <source> Size: %1 bytes</source>
        <translation> Размер: %1 байт</translation>
    </message>
    <message>
        <source> Track Time: </source>
        <translation> Длительность: </translation>
    </message>
    <message>
        <source> Playlist Total: 00:00</source>
        <translation> Итого по списку: 00:00</translation>
    </message>
    <message>
        <source>Save Changes?</source>
        <translation>Сохранить изменения?</translation>
    </message>
    <message>
        <source>Do you want to save your changes?</source>
        <translation>Сохранить внесённые изменения?</translation>
    </message>
    <message>
        <source>   Song Name</source>
        <translation>   Название</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>Исполнитель</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Альбом</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>Битрейт</translation>
    </message>
    <message>
        <source>Genre</source>
        <translation>Жанр</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Комментарий</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Год</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Время</translation>
    </message>
    <message>
        <source>Size (MB)</source>
        <translation>Размер (МБ)</translation>
    </message>
    <message>
        <source>Current Playlist - </source>
        <translation>Текущий список - </translation>
    </message>
    <message>
        <source>Current Playlist - Untitled</source>
        <translation>Текущий список - Без имени</translation>
    </message>
    <message>
        <source>Cannot create file </source>
        <translation>Не удаётся создать файл </translation>
    </message>
    <message>
        <source>Cannot write file </source>
        <translation>Не удаётся записать файл </translation>
    </message>
</context>
<context>
    <name>Rename</name>
    <message>
        <source>Please type the new name of the file.</source>
        <translation>Введите новое имя файла.</translation>
    </message>
    <message>
        <source>A file name cannot contain &quot;/&quot;: a file is renamed within its folder.</source>
        <translation>Имя файла не может содержать «/»: файл переименовывается в своей папке.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a file name.</source>
        <translation>«%1» — не имя файла.</translation>
    </message>
</context>
<context>
    <name>Session</name>
    <message>
        <source>WinPlay3 Playlist Files (*.m3u)|*.m3u</source>
        <translation>Списки WinPlay3 (*.m3u)|*.m3u</translation>
    </message>
    <message>
        <source>M3U8 Playlist Files (*.m3u8)|*.m3u8</source>
        <translation>Списки M3U8 (*.m3u8)|*.m3u8</translation>
    </message>
    <message>
        <source>WinPlay3 Playlist Files (*.m3u)|*.m3u;*.m3u8</source>
        <translation>Списки WinPlay3 (*.m3u)|*.m3u;*.m3u8</translation>
    </message>
    <message>
        <source>museArc Playlist (*.pls)|*.pls</source>
        <translation>Список museArc (*.pls)|*.pls</translation>
    </message>
    <message>
        <source>HTML File (*.html)|*.html</source>
        <translation>Файл HTML (*.html)|*.html</translation>
    </message>
    <message>
        <source>Load a Playlist</source>
        <translation>Загрузить список</translation>
    </message>
    <message>
        <source>Import a museArc Playlist...</source>
        <translation>Импорт списка museArc...</translation>
    </message>
    <message>
        <source>Save a playlist</source>
        <translation>Сохранить список</translation>
    </message>
    <message>
        <source>Export to museArc Playlist...</source>
        <translation>Экспорт в список museArc...</translation>
    </message>
    <message>
        <source>Export to HTML...</source>
        <translation>Экспорт в HTML...</translation>
    </message>
    <message>
        <source>Cannot open file %1</source>
        <translation>Не удаётся открыть файл %1</translation>
    </message>
    <message>
        <source>Are you SURE you want to delete %1?</source>
        <translation>Вы ТОЧНО хотите удалить %1?</translation>
    </message>
    <message>
        <source>Delete File...</source>
        <translation>Удаление файла...</translation>
    </message>
    <message>
        <source>Tunaria cannot open %1: it is no MP3 file, M3U or PLS playlist, or folder.</source>
        <translation>Tunaria не может открыть %1: это не файл MP3, не список M3U или PLS и не папка.</translation>
    </message>
    <message>
        <source>No duplicate rows</source>
        <translation>Повторяющихся строк нет</translation>
    </message>
    <message>
        <source>%n duplicate row removed</source>
        <translation>Удалено повторяющихся строк: %n</translation>
    </message>
    <message>
        <source>%n duplicate rows removed</source>
        <translation>Удалено повторяющихся строк: %n</translation>
    </message>
    <message>
        <source>No missing files</source>
        <translation>Отсутствующих файлов нет</translation>
    </message>
    <message>
        <source>%n row of a missing file removed</source>
        <translation>Удалено строк отсутствующих файлов: %n</translation>
    </message>
    <message>
        <source>%n rows of missing files removed</source>
        <translation>Удалено строк отсутствующих файлов: %n</translation>
    </message>
    <message>
        <source>Sleep in %1 min</source>
        <translation>Сон через %1 мин</translation>
    </message>
    <message>
        <source>Sleep: fading out</source>
        <translation>Сон: затухание</translation>
    </message>
</context>
<context>
    <name>TAbout</name>
    <message>
        <source>About Tunaria</source>
        <translation>О программе Tunaria</translation>
    </message>
    <message>
        <source>Version 0.91 Beta</source>
        <translation>Версия 0.91 бета</translation>
    </message>
    <message>
        <source>Compiled May 6th, 1997</source>
        <translation>Собрано 6 мая 1997 г.</translation>
    </message>
    <message>
        <source>E-Mail:</source>
        <translation>Почта:</translation>
    </message>
    <message>
        <source> WWW:</source>
        <translation> Сайт:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
</context>
<context>
    <name>TAlarms</name>
    <message>
        <source>Open a File...</source>
        <translation>Открыть файл...</translation>
    </message>
    <message>
        <source>Playlist Files (*.m3u)|*.m3u|MP3 Files (*.mp3)|*.mp3</source>
        <translation>Списки (*.m3u)|*.m3u|Файлы MP3 (*.mp3)|*.mp3</translation>
    </message>
    <message>
        <source>Alarm Setup</source>
        <translation>Настройка будильников</translation>
    </message>
    <message>
        <source>Alarm Information:</source>
        <translation>Будильник:</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>Время:</translation>
    </message>
    <message>
        <source>Day:</source>
        <translation>День:</translation>
    </message>
    <message>
        <source>Frequency:</source>
        <translation>Повтор:</translation>
    </message>
    <message>
        <source>File to Play:</source>
        <translation>Файл для воспроизведения:</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Обзор...</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Изменить</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Alarms</source>
        <translation>Будильники</translation>
    </message>
</context>
<context>
    <name>TConsole</name>
    <message>
        <source>Tunaria Console</source>
        <translation>Консоль Tunaria</translation>
    </message>
    <message>
        <source>Play the track</source>
        <translation>Воспроизвести трек</translation>
    </message>
    <message>
        <source>Pause the current track</source>
        <translation>Приостановить трек</translation>
    </message>
    <message>
        <source>Stop the current track</source>
        <translation>Остановить трек</translation>
    </message>
    <message>
        <source>Go back one track</source>
        <translation>На трек назад</translation>
    </message>
    <message>
        <source>Skip ahead one track</source>
        <translation>На трек вперёд</translation>
    </message>
    <message>
        <source>Open the Main Window</source>
        <translation>Открыть главное окно</translation>
    </message>
    <message>
        <source>Playlist Time:  00:00</source>
        <translation>Время списка:  00:00</translation>
    </message>
    <message>
        <source>Track Time:  0:00</source>
        <translation>Длительность:  0:00</translation>
    </message>
    <message>
        <source>Track</source>
        <translation>Дорожка</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Громкость</translation>
    </message>
</context>
<context>
    <name>TFindBar</name>
    <message>
        <source>Find:</source>
        <translation>Найти:</translation>
    </message>
    <message>
        <source>Find Previous (Shift+F3)</source>
        <translation>Найти предыдущее (Shift+F3)</translation>
    </message>
    <message>
        <source>Find Next (F3)</source>
        <translation>Найти следующее (F3)</translation>
    </message>
    <message>
        <source>Close (Esc)</source>
        <translation>Закрыть (Esc)</translation>
    </message>
    <message>
        <source>No matches</source>
        <translation>Совпадений нет</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 из %2</translation>
    </message>
</context>
<context>
    <name>TLibraryFolders</name>
    <message>
        <source>Library Folders</source>
        <translation>Папки фонотеки</translation>
    </message>
    <message>
        <source>The library holds every MP3 file of these folders:</source>
        <translation>Фонотека содержит все файлы MP3 из этих папок:</translation>
    </message>
    <message>
        <source>Add...</source>
        <translation>Добавить...</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Убрать</translation>
    </message>
    <message>
        <source>Watch the folders for changes</source>
        <translation>Следить за изменениями в папках</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Add a Folder to the Library</source>
        <translation>Добавить папку в фонотеку</translation>
    </message>
    <message>
        <source>A folder whose name holds a line end cannot be kept in the library.</source>
        <translation>Папку, в имени которой есть перевод строки, нельзя держать в фонотеке.</translation>
    </message>
</context>
<context>
    <name>TLibraryItemModel</name>
    <message>
        <source>Title</source>
        <translation>Название</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>Исполнитель</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Альбом</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Год</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Время</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
</context>
<context>
    <name>TLibraryTab</name>
    <message>
        <source>Search the library</source>
        <translation>Поиск в фонотеке</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>Сканировать</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Воспроизвести</translation>
    </message>
    <message>
        <source>Add to Playlist</source>
        <translation>Добавить в список воспроизведения</translation>
    </message>
    <message>
        <source>The library is not open yet.</source>
        <translation>Фонотека ещё не открыта.</translation>
    </message>
    <message>
        <source>1 track in the library</source>
        <translation>1 дорожка в фонотеке</translation>
    </message>
    <message numerus="yes">
        <source>%Ln tracks in the library</source>
        <translation>
            <numerusform>%Ln дорожка в фонотеке</numerusform>
            <numerusform>%Ln дорожки в фонотеке</numerusform>
            <numerusform>%Ln дорожек в фонотеке</numerusform>
        </translation>
    </message>
    <message>
        <source>No track matches</source>
        <translation>Нет подходящих дорожек</translation>
    </message>
    <message>
        <source>1 track matches</source>
        <translation>Подходит 1 дорожка</translation>
    </message>
    <message numerus="yes">
        <source>%Ln tracks match</source>
        <translation>
            <numerusform>Подходит %Ln дорожка</numerusform>
            <numerusform>Подходят %Ln дорожки</numerusform>
            <numerusform>Подходят %Ln дорожек</numerusform>
        </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Looking for files: %1 found</source>
        <translation>Поиск файлов: найдено %1</translation>
    </message>
    <message>
        <source>Reading %1 of %2 new or changed files</source>
        <translation>Чтение %1 из %2 новых или изменённых файлов</translation>
    </message>
    <message>
        <source>%1 added, %2 changed, %3 removed, %4 skipped</source>
        <translation>добавлено: %1, изменено: %2, удалено: %3, пропущено: %4</translation>
    </message>
    <message>
        <source>Scan cancelled: %1</source>
        <translation>Сканирование отменено: %1</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>Фонотека</translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>Unable to open MP3 file for read!</source>
        <translation>Не удаётся открыть файл MP3 для чтения!</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Tunaria v0.91 Beta</source>
        <translation>Tunaria v0.91 бета</translation>
    </message>
    <message>
        <source> File Size: 0 bytes</source>
        <translation> Размер: 0 байт</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Файл</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Создать</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Открыть...</translation>
    </message>
    <message>
        <source>&amp;Save Playlist</source>
        <translation>&amp;Сохранить список</translation>
    </message>
    <message>
        <source>Save Playlist As...</source>
        <translation>Сохранить список как...</translation>
    </message>
    <message>
        <source>&amp;Import museArc Playlist...</source>
        <translation>&amp;Импорт списка museArc...</translation>
    </message>
    <message>
        <source>Export to &amp;museArc Playlist...</source>
        <translation>Экспорт в список &amp;museArc...</translation>
    </message>
    <message>
        <source>Export to &amp;HTML Table...</source>
        <translation>Экспорт в таблицу &amp;HTML...</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>В&amp;ыход</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Правка</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Убрать</translation>
    </message>
    <message>
        <source>Remove Duplicates</source>
        <translation>Убрать повторы</translation>
    </message>
    <message>
        <source>Remove Missing Files</source>
        <translation>Убрать отсутствующие файлы</translation>
    </message>
    <message>
        <source>Find...</source>
        <translation>Найти...</translation>
    </message>
    <message>
        <source>Find Next</source>
        <translation>Найти далее</translation>
    </message>
    <message>
        <source>Find Previous</source>
        <translation>Найти ранее</translation>
    </message>
    <message>
        <source>Properties...</source>
        <translation>Свойства...</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>П&amp;араметры</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Настройки...</translation>
    </message>
    <message>
        <source>Edit Alarms...</source>
        <translation>Будильники...</translation>
    </message>
    <message>
        <source>&amp;WinPlay3</source>
        <translation>&amp;WinPlay3</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Воспроизвести</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Пауза</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>Previous Track</source>
        <translation>Предыдущий трек</translation>
    </message>
    <message>
        <source>Next Track</source>
        <translation>Следующий трек</translation>
    </message>
    <message>
        <source>Sleep Timer...</source>
        <translation>Таймер сна...</translation>
    </message>
    <message>
        <source>Show WinPlay3</source>
        <translation>Показать WinPlay3</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Справка</translation>
    </message>
    <message>
        <source>Readme.txt</source>
        <translation>Readme.txt</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>О программе...</translation>
    </message>
    <message>
        <source>Add to Playlist</source>
        <translation>Добавить в список</translation>
    </message>
    <message>
        <source>Delete File</source>
        <translation>Удалить файл</translation>
    </message>
    <message>
        <source>Rename File</source>
        <translation>Переименовать файл</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>Play Current Playlist</source>
        <translation>Воспроизвести текущий список</translation>
    </message>
    <message>
        <source>Remove From Playlist</source>
        <translation>Убрать из списка</translation>
    </message>
    <message>
        <source>Shuffle Playlist</source>
        <translation>Перемешать список</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>Вверх</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Вниз</translation>
    </message>
    <message>
        <source>Show Tunaria</source>
        <translation>Показать Tunaria</translation>
    </message>
    <message>
        <source>Show Console</source>
        <translation>Показать консоль</translation>
    </message>
    <message>
        <source>Exit Tunaria</source>
        <translation>Выйти из Tunaria</translation>
    </message>
    <message>
        <source>Create a new Playlist</source>
        <translation>Создать список</translation>
    </message>
    <message>
        <source>Open an existing Playlist</source>
        <translation>Открыть список</translation>
    </message>
    <message>
        <source>Save this Playlist</source>
        <translation>Сохранить этот список</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Open Alarms</source>
        <translation>Открыть будильники</translation>
    </message>
    <message>
        <source>Refresh Playlist</source>
        <translation>Обновить список</translation>
    </message>
    <message>
        <source>Move Track Up</source>
        <translation>Трек вверх</translation>
    </message>
    <message>
        <source>Move Track Down</source>
        <translation>Трек вниз</translation>
    </message>
    <message>
        <source>Remove From List</source>
        <translation>Убрать из списка</translation>
    </message>
    <message>
        <source>Repeat Play</source>
        <translation>Повтор</translation>
    </message>
    <message>
        <source>About Tunaria...</source>
        <translation>О программе Tunaria...</translation>
    </message>
    <message>
        <source>Volume:</source>
        <translation>Громкость:</translation>
    </message>
    <message>
        <source>Adjust Volume</source>
        <translation>Регулировка громкости</translation>
    </message>
    <message>
        <source>MP3 File Section:</source>
        <translation>Файлы MP3:</translation>
    </message>
    <message>
        <source>Play Selected File</source>
        <translation>Воспроизвести выбранный файл</translation>
    </message>
    <message>
        <source>Add File(s) to Playlist</source>
        <translation>Добавить файлы в список</translation>
    </message>
    <message>
        <source>Edit ID3 Tag Information</source>
        <translation>Изменить тег ID3</translation>
    </message>
    <message>
        <source>MP3 Information:</source>
        <translation>Сведения о MP3:</translation>
    </message>
    <message>
        <source>Song Name:</source>
        <translation>Название:</translation>
    </message>
    <message>
        <source>Artist Name:</source>
        <translation>Исполнитель:</translation>
    </message>
    <message>
        <source>Album:</source>
        <translation>Альбом:</translation>
    </message>
    <message>
        <source>Genre:</source>
        <translation>Жанр:</translation>
    </message>
    <message>
        <source>Year:</source>
        <translation>Год:</translation>
    </message>
    <message>
        <source>Comment:</source>
        <translation>Комментарий:</translation>
    </message>
    <message>
        <source>Bitrate:</source>
        <translation>Битрейт:</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>Фонотека</translation>
    </message>
    <message>
        <source>Library Folders...</source>
        <translation>Папки фонотеки...</translation>
    </message>
    <message>
        <source>Playlist</source>
        <translation>Список воспроизведения</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Папки</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Файлы</translation>
    </message>
</context>
<context>
    <name>TPreferences</name>
    <message>
        <source>Tunaria Options/Setup</source>
        <translation>Параметры Tunaria</translation>
    </message>
    <message>
        <source>* Location of WinPlay3:</source>
        <translation>* Расположение WinPlay3:</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Обзор...</translation>
    </message>
    <message>
        <source>General Tunaria Options:</source>
        <translation>Общие параметры:</translation>
    </message>
    <message>
        <source>Remember last Playlist</source>
        <translation>Помнить последний список</translation>
    </message>
    <message>
        <source>Show console during playback</source>
        <translation>Консоль при воспроизведении</translation>
    </message>
    <message>
        <source>Shut down WinPlay3 on exit</source>
        <translation>Закрывать WinPlay3 при выходе</translation>
    </message>
    <message>
        <source>Enable Alarms</source>
        <translation>Включить будильники</translation>
    </message>
    <message>
        <source>Confirm file delete</source>
        <translation>Подтверждать удаление</translation>
    </message>
    <message>
        <source>On Double Click in the File Box:</source>
        <translation>Двойной щелчок по файлу:</translation>
    </message>
    <message>
        <source>Add File to Playlist</source>
        <translation>Добавить в список</translation>
    </message>
    <message>
        <source>Play File</source>
        <translation>Воспроизвести</translation>
    </message>
    <message>
        <source>On Double Click in the List Box:</source>
        <translation>Двойной щелчок в списке:</translation>
    </message>
    <message>
        <source>Play Selected File</source>
        <translation>Играть выбранный</translation>
    </message>
    <message>
        <source>Play Playlist</source>
        <translation>Воспроизвести список</translation>
    </message>
    <message>
        <source>Save playlists with paths relative to the playlist</source>
        <translation>Сохранять списки с путями относительно списка</translation>
    </message>
    <message>
        <source>Write new tags as ID3v2.3</source>
        <translation>Новые теги в ID3v2.3</translation>
    </message>
    <message>
        <source>Also write ID3v1 tags</source>
        <translation>Также писать теги ID3v1</translation>
    </message>
    <message>
        <source>Tag text that is not UTF-8 is</source>
        <translation>Текст тегов не в UTF-8 — это</translation>
    </message>
    <message>
        <source>Fade in alarms over</source>
        <translation>Нарастание громкости будильника</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>секунд</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Язык:</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Системный</translation>
    </message>
    <message>
        <source>A new language applies when Tunaria next starts.</source>
        <translation>Новый язык вступит в силу при следующем запуске Tunaria.</translation>
    </message>
    <message>
        <source>* This program requires WinPlay3 v2.0</source>
        <translation>* Программе нужен WinPlay3 v2.0</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Find WinPlay3</source>
        <translation>Найти WinPlay3</translation>
    </message>
    <message>
        <source>WinPlay3 Executable|winplay3</source>
        <translation>Программа WinPlay3|winplay3</translation>
    </message>
    <message>
        <source>Show a notification when a track starts</source>
        <translation>Показывать уведомление, когда начинается дорожка</translation>
    </message>
</context>
<context>
    <name>TProperties</name>
    <message>
        <source>MP3 Properties...</source>
        <translation>Свойства MP3...</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Общие</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>Тип:</translation>
    </message>
    <message>
        <source>MP3 File</source>
        <translation>Файл MP3</translation>
    </message>
    <message>
        <source>Location:</source>
        <translation>Папка:</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>Размер:</translation>
    </message>
    <message>
        <source>Bitrate:</source>
        <translation>Битрейт:</translation>
    </message>
    <message>
        <source>Song Name:</source>
        <translation>Название:</translation>
    </message>
    <message>
        <source>Artist:</source>
        <translation>Исполнитель:</translation>
    </message>
    <message>
        <source>Album:</source>
        <translation>Альбом:</translation>
    </message>
    <message>
        <source>Album Artist:</source>
        <translation>Исполнитель альбома:</translation>
    </message>
    <message>
        <source>Year:</source>
        <translation>Год:</translation>
    </message>
    <message>
        <source>Track:</source>
        <translation>Трек:</translation>
    </message>
    <message>
        <source>Disc:</source>
        <translation>Диск:</translation>
    </message>
    <message>
        <source>Genre:</source>
        <translation>Жанр:</translation>
    </message>
    <message>
        <source>Comments:</source>
        <translation>Комментарии:</translation>
    </message>
    <message>
        <source>Picture:</source>
        <translation>Обложка:</translation>
    </message>
    <message>
        <source>Set Picture...</source>
        <translation>Выбрать обложку...</translation>
    </message>
    <message>
        <source>Remove Picture</source>
        <translation>Убрать обложку</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>%1, %2 bytes</source>
        <translation>%1, %2 байт</translation>
    </message>
    <message>
        <source>No picture</source>
        <translation>Нет обложки</translation>
    </message>
    <message>
        <source>Set Picture</source>
        <translation>Выбрать обложку</translation>
    </message>
    <message>
        <source>Images (*.jpg *.jpeg *.png *.gif *.webp *.bmp);;All files (*)</source>
        <translation>Изображения (*.jpg *.jpeg *.png *.gif *.webp *.bmp);;Все файлы (*)</translation>
    </message>
    <message>
        <source>Unable to read the picture %1: %2.</source>
        <translation>Не удаётся прочитать изображение %1: %2.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>The picture %1 is no JPEG, PNG, GIF, WebP or BMP image.</source>
        <translation>Файл %1 — не изображение JPEG, PNG, GIF, WebP или BMP.</translation>
    </message>
    <message>
        <source>Unable to open MP3 file for write!
</source>
        <translation>Не удаётся открыть файл MP3 для записи!
</translation>
    </message>
</context>
<context>
    <name>TRename</name>
    <message>
        <source>Rename File...</source>
        <translation>Переименование файла...</translation>
    </message>
    <message>
        <source>File Name:</source>
        <translation>Имя файла:</translation>
    </message>
    <message>
        <source>Rename To:</source>
        <translation>Новое имя:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
</context>
<context>
    <name>TSleepDialog</name>
    <message>
        <source>The music stops in 1 minute.</source>
        <translation>Музыка остановится через 1 минуту.</translation>
    </message>
    <message numerus="yes">
        <source>The music stops in %n minutes.</source>
        <translation>
            <numerusform>Музыка остановится через %n минуту.</numerusform>
            <numerusform>Музыка остановится через %n минуты.</numerusform>
            <numerusform>Музыка остановится через %n минут.</numerusform>
        </translation>
    </message>
    <message>
        <source>The music is fading out.</source>
        <translation>Музыка затухает.</translation>
    </message>
    <message>
        <source>No sleep timer is set.</source>
        <translation>Таймер сна не установлен.</translation>
    </message>
    <message>
        <source>Sleep Timer</source>
        <translation>Таймер сна</translation>
    </message>
    <message>
        <source>Stop playing after</source>
        <translation>Остановить через</translation>
    </message>
    <message>
        <source>minutes</source>
        <translation>минут</translation>
    </message>
    <message>
        <source>Fade out over</source>
        <translation>Затухание за</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>секунд</translation>
    </message>
    <message>
        <source>Turn Off Timer</source>
        <translation>Выключить таймер</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>TSplash</name>
    <message>
        <source>Compiled May 6, 1997</source>
        <translation>Собрано 6 мая 1997 г.</translation>
    </message>
</context>
<context>
    <name>TStatusBar</name>
    <message>
        <source>%v of %m</source>
        <translation>%v из %m</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Stop loading (Esc)</source>
        <translation>Прервать загрузку (Esc)</translation>
    </message>
</context>
<context>
    <name>TagEditor</name>
    <message>
        <source>%1MB (%2 bytes)</source>
        <translation>%1 МБ (%2 байт)</translation>
    </message>
    <message>
        <source>%1 kBit</source>
        <translation>%1 кбит</translation>
    </message>
    <message numerus="yes">
        <source>%n files</source>
        <translation>
            <numerusform>%n файл</numerusform>
            <numerusform>%n файла</numerusform>
            <numerusform>%n файлов</numerusform>
        </translation>
    </message>
    <message>
        <source>(several values)</source>
        <translation>(разные значения)</translation>
    </message>
</context>
<context>
    <name>TagWriter</name>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
</context>
</TS>
