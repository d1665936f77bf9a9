[playlist]
File1 = spaced.mp3
File1=file:///a%20b.mp3
NumberOfEntries=1
