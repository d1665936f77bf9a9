[playlist]
numberofentries=3
file1=/music/a.mp3
file3=/music/c.mp3
title1=A
file2=relative/b.mp3
version=2
