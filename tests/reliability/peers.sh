# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
## Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
H# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
o# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
p# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
o# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
n# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
h# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
n# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
w# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
o# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
k# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
a# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
g# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
a# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
n# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
a# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
m# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
a# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
n# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
a# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
g# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
(# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
h# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
g# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
c# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
a# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
o# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
f# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))

# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
## Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
a# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
b# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
y# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
_# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
p# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
_# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
,# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
w# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
h# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
c# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
h# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
c# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
u# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
n# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
o# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
o# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
)# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
,# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
p# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
a# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
d# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
P# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
E# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
E# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
R# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
S# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
_# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
R# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
O# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
U# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
N# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
D# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
S# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
m# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))

# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
## Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
(# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
d# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
f# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
a# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
u# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
3# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
)# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
o# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
h# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
a# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
k# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
o# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
u# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
m# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
n# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
g# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
.# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))

# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
-# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
u# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))

# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
o# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
o# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
=# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
$# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
K# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
E# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
S# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
T# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
R# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
O# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
_# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
R# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
O# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
O# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
T# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))

# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
b# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
u# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
d# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
=# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
$# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
o# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
o# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
/# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
b# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
u# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
d# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))

# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
o# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
u# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
n# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
d# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
=# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
$# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
{# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
P# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
E# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
E# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
R# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
S# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
_# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
R# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
O# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
U# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
N# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
D# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
S# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
:# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
-# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
3# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
}# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))

# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
c# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
m# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
a# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
k# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
-# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
-# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
b# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
u# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
d# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
"# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
$# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
b# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
u# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
d# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
"# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
-# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
j# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
2# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
-# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
-# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
a# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
g# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
a# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
b# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
y# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
_# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
p# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
_# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
c# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
a# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
m# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
g# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
k# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
c# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
v# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
># Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
/# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
d# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
v# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
/# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
n# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
u# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
|# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
|# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
{# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
c# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
h# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
o# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
"# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
p# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
:# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
b# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
u# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
d# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
f# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
a# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
d# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
"# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
;# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
x# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
1# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
;# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
}# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))

# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
"# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
$# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
b# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
u# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
d# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
/# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
/# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
a# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
b# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
y# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
_# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
p# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
_# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
"# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
-# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
-# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
g# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
_# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
p# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
a# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
=# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
"# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
$# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
o# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
u# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
n# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
d# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
"# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
-# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
-# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
g# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
_# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
b# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
f# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
=# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
1# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
-# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
-# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
g# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
_# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
o# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
u# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
p# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
u# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
=# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
x# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
m# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
:# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
"# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
$# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
b# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
u# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
d# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
/# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
p# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
.# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
x# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
m# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
"# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
\# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))

# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
># Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
"# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
$# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
b# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
u# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
d# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
/# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
p# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
.# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
o# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
g# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
"# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
2# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
># Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
&# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
1# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))

# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
c# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
o# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
d# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
=# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
$# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
?# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))

# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
a# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
-# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
5# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
"# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
$# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
b# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
u# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
d# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
/# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
p# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
.# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
o# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
g# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
"# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))

# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
c# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
a# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
=# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
$# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
(# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
g# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
p# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
-# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
c# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
'# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
<# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
c# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
a# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
'# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
"# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
$# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
b# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
u# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
d# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
/# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
p# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
.# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
x# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
m# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
"# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
)# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))

# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
f# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
a# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
u# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
=# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
$# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
(# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
g# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
p# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
-# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
c# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
'# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
<# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
f# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
a# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
u# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
'# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
"# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
$# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
b# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
u# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
d# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
/# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
p# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
.# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
x# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
m# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
"# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
)# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))

# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
k# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
p# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
p# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
d# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
=# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
$# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
(# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
g# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
p# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
-# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
c# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
'# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
u# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
=# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
"# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
k# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
p# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
p# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
d# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
"# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
'# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
"# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
$# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
b# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
u# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
d# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
/# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
p# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
.# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
x# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
m# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
"# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
)# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))

# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
## Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
H# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
o# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
p# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
p# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
o# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
u# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
n# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
d# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
:# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
a# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
n# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
c# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
a# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
,# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
w# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
o# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
c# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
k# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
n# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
g# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
o# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
n# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
,# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
o# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
n# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
h# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
a# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))

# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
## Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
o# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
p# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
a# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
d# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
n# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
g# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
,# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
a# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
f# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
u# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
d# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
a# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
n# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
d# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
a# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
n# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
o# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
v# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
z# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
d# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
f# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
a# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
n# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
f# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
,# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
f# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
a# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
x# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
-# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
n# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
a# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
m# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
d# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
f# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
,# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))

# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
## Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
f# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
o# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
g# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
d# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
x# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
,# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
f# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
o# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
u# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
h# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
o# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
f# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
n# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
a# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
m# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
,# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
o# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
n# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
p# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
o# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
o# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
f# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
d# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
d# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
a# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
a# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
g# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
a# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
m# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
.# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))

# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
a# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
a# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
c# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
k# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
=# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
$# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
(# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
(# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
o# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
u# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
n# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
d# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
*# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
(# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
3# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
+# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
1# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
+# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
2# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
+# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
4# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
+# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
3# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
+# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
4# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
+# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
1# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
)# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
)# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
)# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))

# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
c# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
h# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
o# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
"# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
p# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
:# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
$# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
a# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
a# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
c# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
k# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
h# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
o# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
p# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
n# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
$# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
o# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
u# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
n# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
d# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
o# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
u# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
n# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
d# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
o# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
f# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
$# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
c# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
a# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
c# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
a# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
,# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
$# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
f# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
a# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
u# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
f# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
a# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
l# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
u# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
r# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
,# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
$# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
k# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
p# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
p# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
d# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
s# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
k# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
p# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
p# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
d# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
"# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))

# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
x# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
i# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
t# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
 # Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
$# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
c# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
o# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
d# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
e# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))

# Hostile peers per round: a silent caller and two trickling ones, a refused
# and an oversized file transfer, four files named like faxes, a forged
# number, sender name and file name, four hostile file names, one spoofed
# datagram.
attacks=$(( rounds * (3 + 2 + 4 + 3 + 4 + 1) ))
