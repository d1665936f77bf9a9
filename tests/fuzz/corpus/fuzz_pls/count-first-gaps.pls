NumberOfEntries=5
[playlist]
File1=a.mp3
File02=leading zero.mp3
File4=d.mp3
File4=again.mp3
File5=
