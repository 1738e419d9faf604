`timescale 1ns / 1ps
/* two levels */ module top (a, z, \y<1> , \b<3:0> );
  input [3:0] a; output z; inout \y<1> ; // ports
  wire [0:1] w; supply1 VDD;
  (* keep = "1" *) sub u1 (.d({a[3:2], {2{1'b1}}}), .q(w[0]), .t(z));
  sub u2 (.d(4'hx), .q(), .t(\b<1:0> ));
  INV \g/1 (.A(w[0]), .Z(\y<1> ), .VDD(8'd3));
endmodule
module sub (d, q, t);
  input [3:0] d; output q, t;
  BUF g (.A(d[1]), .Z(n));
  assign q = n; assign t = 1'b0;
endmodule
