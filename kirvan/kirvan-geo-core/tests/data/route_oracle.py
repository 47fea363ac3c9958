# Shortest path length from node 0 to node 35 over the weighted edges on
# standard input ("a b metres" per line), or "none" when they are not joined.
import sys
import networkx as nx

G = nx.Graph()
for line in sys.stdin:
    a, b, w = line.split()
    G.add_edge(int(a), int(b), weight=float(w))
try:
    print(repr(nx.dijkstra_path_length(G, 0, 35)))
except nx.NetworkXNoPath:
    print("none")
